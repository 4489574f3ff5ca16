/*
 * Checks the host window and the keyboard pad through real SDL types, with no screen, sound card
 * or key press needed. Closing the window ends the process, so that test runs in a child: the
 * child prints the centre pixel to standard error, queues a quit event and polls, and the parent
 * judges both the exit status and the printed text. The pad test hands made-up key events straight
 * to the one SdlPad instance and reads the result back through PADRead. Held keys carry over from
 * one step to the next, so each step lets go of its own.
 */
#include "platform/vi/HostWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/OSReset.h"
#include "platform/pad/PAD.h"
#include "platform/pad/SdlPad.h"

namespace {

// Opens the window under SDL's headless driver, shows a red picture, checks
// it reached the window, then closes it as a player would.
[[noreturn]] void showFrameThenClose() {
    // SDL picks its drivers from the environment when its subsystems start, so both must be set
    // before open.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    vi::HostWindow window;
    std::string error;
    if (!window.open("test", 48, 4.0f / 3.0f, &error)) {
        std::fprintf(stderr, "open failed: %s\n", error.c_str());
        // _Exit runs no destructors or exit handlers, so the status arrives as written. 2 means
        // the window did not open, 4 at the end that poll came back; neither can pass for the
        // expected 0.
        std::_Exit(2);
    }
    // 6 rows of 8 pixels, 3 bytes each with no padding, 144 bytes in all. The loop sets the first
    // byte of each pixel, which is red.
    std::vector<uint8_t> red(8 * 6 * 3);
    for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
    window.show(red.data(), 8, 6, 4.0f / 3.0f);
    // The child's only window; its surface is what the dummy driver shows.
    SDL_Window* w = SDL_GetWindowFromID(1);
    // Without a window or surface no centre line is printed, so the parent's match fails even if
    // the status is 0.
    SDL_Surface* surface = w != nullptr ? SDL_GetWindowSurface(w) : nullptr;
    if (surface != nullptr) {
        SDL_LockSurface(surface);
        uint8_t r = 0, g = 0, b = 0;
        // Rows are pitch bytes apart, which may be more than width times pixel size, so the middle
        // row is found by pitch.
        const uint8_t* row =
            static_cast<const uint8_t*>(surface->pixels) + surface->pitch * (surface->h / 2);
        uint32_t px = 0;
        // Copies just one pixel's bytes into a zeroed integer. This works for pixel sizes below 4
        // bytes and needs no alignment.
        std::memcpy(&px, row + surface->format->BytesPerPixel * (surface->w / 2),
                    surface->format->BytesPerPixel);
        SDL_GetRGB(px, surface->format, &r, &g, &b);
        SDL_UnlockSurface(surface);
        // The parent matches this line.
        std::fprintf(stderr, "centre %d,%d,%d\n", r, g, b);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.poll();
    std::_Exit(4);  // poll must not return
}

}  // namespace

TEST(HostWindowDeathTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    // This style runs the test program afresh for the child instead of going on from a bare fork,
    // so SDL starts in a clean process without threads left from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(showFrameThenClose(), ::testing::ExitedWithCode(0), "centre 255,0,0");
}

TEST(SdlPad, KeyboardFeedsPortZero) {
    // Each row is the full state of port 0 while that key alone is down, so a key that also moved
    // something else would fail. Q and W give both the button bit and a full analog trigger of
    // 255; the stick keys give no button, with up and right positive.
    const struct {
        SDL_Scancode key;
        uint16_t button;
        int stickX, stickY, substickX, substickY, triggerL, triggerR;
    } keys[] = {
        {SDL_SCANCODE_X, PAD_BUTTON_A, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_Z, PAD_BUTTON_B, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_C, PAD_BUTTON_X, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_S, PAD_BUTTON_Y, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_D, PAD_TRIGGER_Z, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_Q, PAD_TRIGGER_L, 0, 0, 0, 0, 255, 0},
        {SDL_SCANCODE_W, PAD_TRIGGER_R, 0, 0, 0, 0, 0, 255},
        {SDL_SCANCODE_RETURN, PAD_BUTTON_START, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_ESCAPE, PAD_BUTTON_START, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_T, PAD_BUTTON_UP, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_G, PAD_BUTTON_DOWN, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_F, PAD_BUTTON_LEFT, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_H, PAD_BUTTON_RIGHT, 0, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_UP, 0, 0, 127, 0, 0, 0, 0},
        {SDL_SCANCODE_LEFT, 0, -127, 0, 0, 0, 0, 0},
        {SDL_SCANCODE_K, 0, 0, 0, 0, -127, 0, 0},
        {SDL_SCANCODE_L, 0, 0, 0, 127, 0, 0, 0},
    };
    host::SdlPad& pad = host::SdlPad::instance();
    // Goes round SDL's event queue, so neither a window nor keyboard focus is needed. Fields left
    // at zero include the repeat flag, so each press counts as a first one.
    auto send = [&](SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        pad.handleEvent(e);
    };
    PADStatus st[PAD_MAX_CONTROLLERS];
    for (const auto& k : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(k.key));
        send(k.key, true);
        // An assert, since the fields below mean nothing if port 0 did not answer.
        ASSERT_NE(PADRead(st) & PAD_CHAN0_BIT, 0u);
        EXPECT_EQ(st[0].err, PAD_ERR_NONE);
        EXPECT_EQ(st[0].button, k.button);
        EXPECT_EQ(st[0].stickX, k.stickX);
        EXPECT_EQ(st[0].stickY, k.stickY);
        EXPECT_EQ(st[0].substickX, k.substickX);
        EXPECT_EQ(st[0].substickY, k.substickY);
        EXPECT_EQ(st[0].triggerLeft, k.triggerL);
        EXPECT_EQ(st[0].triggerRight, k.triggerR);
        send(k.key, false);
        // The press was already reported by the read above, so the release must show in this one.
        PADRead(st);
        EXPECT_EQ(st[0].button, 0);
        EXPECT_EQ(st[0].stickY, 0);
    }
    // Keys held together add up; opposite arrows cancel.
    send(SDL_SCANCODE_X, true);
    send(SDL_SCANCODE_RIGHT, true);
    send(SDL_SCANCODE_LEFT, true);
    send(SDL_SCANCODE_UP, true);
    PADRead(st);
    EXPECT_EQ(st[0].button, PAD_BUTTON_A);
    EXPECT_EQ(st[0].analogA, 255);
    EXPECT_EQ(st[0].stickX, 0);
    EXPECT_EQ(st[0].stickY, 127);
    // A key pressed and let go between two reads is seen by the first.
    send(SDL_SCANCODE_X, false);
    send(SDL_SCANCODE_RIGHT, false);
    send(SDL_SCANCODE_LEFT, false);
    send(SDL_SCANCODE_UP, false);
    // Takes in the releases, so the next read can show nothing but C.
    PADRead(st);
    send(SDL_SCANCODE_C, true);
    send(SDL_SCANCODE_C, false);
    PADRead(st);
    EXPECT_EQ(st[0].button, PAD_BUTTON_X);
    // The short press is used up by one read and must not be reported twice.
    PADRead(st);
    EXPECT_EQ(st[0].button, 0);
    // Both START keys held: letting go of one keeps START down.
    send(SDL_SCANCODE_RETURN, true);
    send(SDL_SCANCODE_ESCAPE, true);
    send(SDL_SCANCODE_RETURN, false);
    // The first read could still be showing the short press of RETURN; the second proves that the
    // held ESCAPE alone keeps START down.
    PADRead(st);
    PADRead(st);
    EXPECT_EQ(st[0].button, PAD_BUTTON_START);
    send(SDL_SCANCODE_ESCAPE, false);
    PADRead(st);
    EXPECT_EQ(st[0].button, 0);
    // Backspace holds the reset button.
    send(SDL_SCANCODE_BACKSPACE, true);
    // The reset state follows the key event at once, with no PADRead in between.
    EXPECT_TRUE(OSGetResetButtonState());
    send(SDL_SCANCODE_BACKSPACE, false);
    EXPECT_FALSE(OSGetResetButtonState());
    pad.close();
    // Port 0 is shared by the whole process, so it is left with nothing pressed for the tests
    // after this one.
    PADStatus rest{};
    host::padSetPort(0, &rest);
}
