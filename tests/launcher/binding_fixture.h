// Contexts of several console profiles in a temporary folder that is also
// the current folder (the generic keybinds.ini lives there), with the binding
// model loaded on files inside it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "file_text.h"
#include "launcher/binding_model.h"
#include "launcher/pad_binds.h"
#include "model_fixture.h"
#include "tests/common/temp_folder.h"

class BindingFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
        ASSERT_EQ(chdir(folder.path().c_str()), 0);
        pad_binds_release_all();
    }
    void TearDown() override {
        pad_binds_release_all();
        ASSERT_EQ(chdir(saved_), 0);
    }
    std::string path(const char *name) const { return (folder.path() / name).string(); }
    // A context of the console preset, the binding model loaded with
    // config.ini and the given binding file of the folder (null: none).
    std::unique_ptr<launcher_context> context(const char *console, const char *keybinds,
                                              int players = 2, bool host_input = false) {
        LauncherDescription &desc = descriptions.emplace_back();
        console_preset_fill(console, &desc);
        desc.players = players;
        desc.host_manages_input = host_input;
        auto ctx = make_context(&desc);
        binds_load(ctx.get(), path("config.ini").c_str(),
                   keybinds ? path(keybinds).c_str() : nullptr);
        return ctx;
    }
    // Player `p` (from 0) on a gamepad with that id and name.
    static void on_pad(launcher_context *ctx, int p, const char *id, const char *name = "") {
        ctx->cfg.input_source[p] = 2;
        snprintf(ctx->cfg.device_id[p], sizeof ctx->cfg.device_id[p], "%s", id);
        snprintf(ctx->pad_name[p], sizeof ctx->pad_name[p], "%s", name);
    }
    static ConnectedPad pad(int instance, const char *name, const char *guid) {
        ConnectedPad pad{};
        pad.instance_id = instance;
        snprintf(pad.name, sizeof pad.name, "%s", name);
        snprintf(pad.guid, sizeof pad.guid, "%s", guid);
        return pad;
    }
    TempFolder folder;
    std::deque<LauncherDescription> descriptions; // each context keeps a pointer to its own

  private:
    char saved_[4096];
};
