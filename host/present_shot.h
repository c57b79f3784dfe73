// Presentation screenshots: the picture as it is presented (the title's own
// picture when it gives one, else the widescreen frame), with the disk
// status banner while a disk program shows it.
#pragma once

#include <stdbool.h>

// Writes the shot to path, or with numbered to the path numbered with the
// frame as numbered screenshots are. milliseconds is the time of the frame
// (present_frame_milliseconds) for the disk status. On failure prints one
// line and returns false.
bool present_screenshot(const char *path, long frame, double milliseconds, bool numbered);

// The time of an emulated frame: frame x 1000 / 60.0988 milliseconds.
double present_frame_milliseconds(long frame);
