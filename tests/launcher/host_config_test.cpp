// A 16-bit console host's config.ini read into the launcher's settings and
// the changed values written back, and the hand-off status file.
#include "files_fixture.h"
#include "launcher/host_config.h"

class HostConfigTest : public FilesTest {
  protected:
    void SetUp() override {
        FilesTest::SetUp();
        // Discards the description the base fixture prepared, so only the fields set here are in
        // play. The console name decides whether config.ini is used at all.
        desc = LauncherDescription{};
        desc.console_name = "SUPER NINTENDO";
        config_path = file("config.ini");
        // The description keeps only a pointer, which is why the path is a member that lasts for
        // the whole test.
        desc.config_path = config_path.c_str();
        desc.vsync_option = 1;
    }
    // Rewrites the file and imports it into a fresh configuration. The sample rate and vsync mode
    // start at non-zero values, so a rejected line shows up as 48000 or 1.
    LauncherConfig imported(const std::string &text) {
        put_file(config_path, text);
        LauncherConfig config{};
        config.sample_rate = 48000;
        config.vsync_mode = 1;
        hostcfg_import(&config, &desc);
        return config;
    }
    std::string config_path;
};

TEST_F(HostConfigTest, ImportReadsEachKindAndLeavesBadValues) {
    EXPECT_TRUE(hostcfg_applies(&desc));
    LauncherConfig c = imported("; comment\nWindowScale = 5\n[graphics]\n  VSync = adaptive ;c\n"
                                "IgnoreAspectRatio = TRUE\nOutputMethod = sdl-software\n"
                                "Shader = crt.glslp\nFullscreen = 3\n[Sound]\nAudioFreq = 7999\n"
                                "Volume = 80 # loud\n[Controller]\nSourceP2 = 2\nGuidP1 = 0300abcd\n");
    EXPECT_EQ(c.window_scale, 0); // before any section
    // Section names ignore case, and the trailing ";c" is dropped before the value is read.
    EXPECT_EQ(c.vsync_mode, 3);
    EXPECT_EQ(c.ignore_aspect_ratio, 1);
    EXPECT_EQ(c.output_method, 1);
    EXPECT_STREQ(c.shader_preset, ""); // the host offers no shader presets
    // 3 is no accepted value for this key, so the field keeps its start value, as the sample rate
    // does with 7999.
    EXPECT_EQ(c.fullscreen, 0);
    EXPECT_EQ(c.sample_rate, 48000);
    EXPECT_EQ(c.volume, 80);
    // Players count from 1 in the file and from 0 in the arrays: SourceP2 goes to index 1.
    EXPECT_EQ(c.input_source[1], 2);
    EXPECT_STREQ(c.device_id[0], "0300abcd");

    struct Case {
        const char *line;
        int sample_rate;
    } rates[] = {{"AudioFreq = 44100x", 48000},      {"AudioFreq = 44100", 44100},
                 {"AudioFreq = 99999999999", 48000}, {"AudioFreq=", 48000},
                 {"AudioFreq = +22050", 22050},      {"audiofreq = 32000 ; ok", 32000}};
    for (const Case &r : rates)
        EXPECT_EQ(imported(std::string("[Sound]\n") + r.line + "\n").sample_rate, r.sample_rate) << r.line;

    desc.shader_presets = 1;
    // Unlike the numbers above, a shader value keeps what follows the semicolon.
    EXPECT_STREQ(imported("[Graphics]\nShader = crt.glslp ; kept as text\n").shader_preset,
                 "crt.glslp ; kept as text");
    EXPECT_STREQ(imported("[Graphics]\nShader = " + std::string(600, 's') + "\n").shader_preset, "");
    // A line longer than the host's reader holds is skipped whole.
    EXPECT_EQ(imported("[Graphics]\nVSync = adaptive" + std::string(3000, ' ') + "\n").vsync_mode, 1);
    // A header without its closing bracket opens no section, so the key below it is ignored.
    EXPECT_EQ(imported("[Graphics\nVSync = 0\n").vsync_mode, 1);
    EXPECT_EQ(imported("[Graphics]\nDisplayAspect = 8:7\n").aspect_index, 0); // no aspect choice

    desc.console_name = "NINTENDO ENTERTAINMENT SYSTEM";
    EXPECT_FALSE(hostcfg_applies(&desc));
    EXPECT_EQ(imported("[Graphics]\nVSync = 0\n").vsync_mode, 1);
}

TEST_F(HostConfigTest, ExportWritesOnlyChangedValuesAndKeepsEveryOtherLine) {
    const std::string original = "# the host's own notes\n[Graphics]\nVSync = 1\nCustom = yes\n"
                                 "[Sound]\nVolume = 50\n[Other]\nKey = value\n";
    put_file(config_path, original);
    LauncherConfig before{};
    before.vsync_mode = 1;
    before.volume = 50;
    before.window_scale = 2;
    LauncherConfig now = before;
    // Both configurations are equal here, so the file must stay the same byte for byte.
    hostcfg_export(&now, &before, &desc);
    EXPECT_EQ(file_text(config_path), original);

    // The launcher's numbers are not the file's: mode 2 is written as 0, and "adaptive" was read
    // as 3 above.
    now.vsync_mode = 2;
    now.volume = 101; // out of range: not written
    now.window_scale = 3;
    // One change writes two keys: SourceP1, and EnableGamepad1 in a section of its own. Both
    // sections are missing and get appended.
    now.input_source[0] = 2;
    // An id containing a line break is not written at all, so it cannot add a line to the file.
    snprintf(now.device_id[1], sizeof now.device_id[1], "pad\nline");
    hostcfg_export(&now, &before, &desc);
    EXPECT_EQ(file_text(config_path), "# the host's own notes\n[Graphics]\nVSync = 0\nCustom = yes\n"
                                      "WindowScale = 3\n[Sound]\nVolume = 50\n[Other]\nKey = value\n"
                                      "\n[Controller]\nSourceP1 = 2\n\n[GamepadMap]\nEnableGamepad1 = true\n");

    desc.console_name = "NINTENDO ENTERTAINMENT SYSTEM";
    put_file(config_path, original);
    hostcfg_export(&now, &before, &desc);
    EXPECT_EQ(file_text(config_path), original);
}

TEST_F(FilesTest, HandOffStatusFile) {
    const std::string record = file("session.json");
    write_handoff_status(record.c_str(), true, "ignored");
    EXPECT_EQ(file_text(record + ".status"), "{\"ok\":true}\n");
    // Quotes and backslashes are escaped, while the line break and the tab become spaces, which
    // keeps the record on one line.
    write_handoff_status(record.c_str(), false, "bad \"peer\" at C:\\x\nnext\tline");
    EXPECT_EQ(file_text(record + ".status"),
              "{\"ok\":false,\"why\":\"bad \\\"peer\\\" at C:\\\\x next line\"}\n");
    write_handoff_status(record.c_str(), false, nullptr);
    EXPECT_EQ(file_text(record + ".status"), "{\"ok\":false,\"why\":\"\"}\n");
    write_handoff_status(nullptr, true, nullptr);
    // Neither a null path nor a name of 1100 characters may leave a file behind; the count below
    // proves it.
    write_handoff_status((temp.path() / std::string(1100, 'r')).c_str(), true, nullptr);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 2); // kit, .status
}
