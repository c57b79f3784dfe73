// SDL virtual game controllers for the tests (no display: the dummy video
// driver).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "launcher/gamepad_registry.h"
#include "tests/common/sdl_virtual_pad.h"

class SdlPads : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR), 0) << SDL_GetError();
    }
    void TearDown() override {
        close_all_gamepads();
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        SDL_Quit();
    }
    // Attaches a virtual game controller and returns its instance id.
    static int attach(const char *name = "Virtual pad") {
        int index = attach_virtual_pad(name);
        return index < 0 ? -1 : SDL_JoystickGetDeviceInstanceID(index);
    }
    static void detach(int instance) {
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }
    // The registry's controllers are open: set a button or axis of one and
    // let SDL take the new state.
    static void button(int instance, int button, bool down) {
        SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(instance), button, down);
        SDL_GameControllerUpdate();
    }
    static void axis(int instance, int axis, int value) {
        SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(instance), axis, (Sint16)value);
        SDL_GameControllerUpdate();
    }
    static int refresh(ConnectedPad *pads) { return enumerate_gamepads(pads, 8, false); }
};
