/*
 * Checks the text that die, assertMessage and the standard library hooks produce. catchDie runs a
 * call that is expected to die and hands back its message; the handlers the tests install are
 * plain functions that leave what they saw in globals.
 */
#include "elem/bent/core/Die.h"

#include <gtest/gtest.h>

#include <string>

#include "support/DieTrap.h"

namespace {

std::string g_seen;
void remember(const char* message) {
    g_seen = message;
    // Throwing leaves die before it goes on to the fatal screen; the added prefix shows that the
    // exception came from here.
    throw DieCalled{"handled: " + g_seen};
}

int g_assertCalls = 0;
int answer(const char* e, const char* m, const char* f, int l) {
    ++g_assertCalls;
    // 42 comes back when all four arguments arrive unchanged, so one check covers them.
    return std::string(e) == "x" && std::string(m) == "m" && std::string(f) == "f" && l == 3 ? 42
                                                                                             : 0;
}

}  // namespace

TEST(Die, FormatsTheMessageAndCutsItTo999Characters) {
    auto msg = catchDie([] { bent::die("Out of memory -- allocation of %d bytes failed.", 12); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Out of memory -- allocation of 12 bytes failed.");

    std::string longText(1500, 'q');
    msg = catchDie([&] { bent::die("%s", longText.c_str()); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, std::string(999, 'q'));
}

TEST(Die, TheHandlerSeesTheMessageBeforeTheFatalScreen) {
    DieTrap trap;  // catches the fatal screen should the handler return
    bent::setDieHandler(remember);
    try {
        bent::die("disc %s unreadable", "A");
        FAIL() << "die returned";
    } catch (const DieCalled& d) {
        EXPECT_EQ(d.message, "handled: disc A unreadable");
    }
    EXPECT_EQ(g_seen, "disc A unreadable");
}

TEST(Die, AssertMessageShowsThePartsThatArePresent) {
    auto msg = catchDie([] { bent::assertMessage("p != 0", "no player", "Player.cpp", 12); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "no player\n\nFailed expression: p != 0\nFile: Player.cpp\nLine: 12\n");
    msg = catchDie([] { bent::assertMessage("ok()", nullptr, nullptr, 0); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Failed expression: ok()\n");

    bent::setAssertHandler(answer);
    // With a handler set, assertMessage returns the handler's answer instead of dying.
    EXPECT_EQ(bent::assertMessage("x", "m", "f", 3), 42);
    EXPECT_EQ(g_assertCalls, 1);
    bent::setAssertHandler(nullptr);
}

TEST(Die, StandardLibraryHooks) {
    auto msg = catchDie([] { __stl_debug_message("bad iterator %d", 5); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "bad iterator 5");
    msg = catchDie([] { __stl_debug_terminate(); });
    ASSERT_TRUE(msg);
    EXPECT_NE(msg->find("Die.cpp:157"), std::string::npos) << *msg;
}
