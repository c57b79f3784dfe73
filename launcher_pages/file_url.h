// "file:" URLs of local paths and folders, and handing a URL to the
// desktop: only web pages and the file URLs made here are opened, through
// SDL (which starts xdg-open with an argument list; no shell sees the URL).
#pragma once

#include <string>

// The path as a "file:" URL: back slashes become '/'; a drive path ("C:/",
// "C:\") gets "file:///"; any other path is made absolute first (leading
// slashes folded to one, a relative path taken from the working folder) and
// gets "file://". Bytes other than A-Z a-z 0-9 - . / _ ~ (and a drive's
// ':') are written as %XX.
std::string path_to_file_url(const char *path);

// The URL of an existing folder in `out` and true; false with the error
// text in `out` ("No folder selected.", "The selected folder does not
// exist.").
bool folder_to_file_url(const char *folder, std::string *out);

// Asks the desktop to open the URL: "http:", "https:" and "file:" URLs as
// made above. Anything else is refused with one "[zel] ..." line.
bool zel_open_url(const char *url);
