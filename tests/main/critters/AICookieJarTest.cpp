/*
 * Checks how semicolon-separated keywords become a bit mask and how a jar stores markers under
 * that mask. A marker's name is a prefix followed by keywords; searches take either keyword text
 * or a ready mask and compare the whole mask. The last test walks through a jar's life: make it,
 * add markers, search, destroy markers one by one, then destroy the jar itself.
 */
#include "main/critters/AICookieJar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/bent/memory/StackMem.h"

namespace {

// Keywords are matched without regard to case and their bits are combined; empty and unknown ones
// add nothing. Path numbers shift up from path00, which is 0x8: path15 is 0x8 << 15 = 0x40000, and
// with spawn's 0x2 that gives 0x40002.
TEST(AICookieJarTest, KeywordListsGiveTheirBits) {
    struct Case {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"spawn;path15", 0x40002u},
        {"SPAWN;Path15", 0x40002u},
        {"boss;;nothing;escape", 0x5u},
        {"path00", 0x8u},
        {"", 0u},
        {nullptr, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(mud::AICookieJar::getCookieBits(c.text), c.bits);
    }
    // A keyword past the 259th character is cut off.
    std::string longText(255, ';');
    // 255 semicolons and "boss" make exactly 259 characters, so the word survives. One more
    // semicolon leaves only "bos", which is no keyword.
    EXPECT_EQ(mud::AICookieJar::getCookieBits((longText + "boss").c_str()), 1u);
    EXPECT_EQ(mud::AICookieJar::getCookieBits((longText + ";boss").c_str()), 0u);
}

TEST(AICookieJarTest, OnlyNamesWithThePrefixAreMarkerNames) {
    EXPECT_TRUE(mud::AICookie::isCookieName("aicookie/boss"));
    EXPECT_FALSE(mud::AICookie::isCookieName("AICookie"));
    EXPECT_FALSE(mud::AICookie::isCookieName(nullptr));
}

TEST(AICookieJarTest, MarkersAreFoundByExactBitsAndLeaveWhenDestroyed) {
    mud::AICookieJar* jar = mud::AICookieJar::make();
    mud::AICookie* a = jar->makeCookie("AICookie/spawn;path02", 0);
    mud::AICookie* b = jar->makeCookie("aicookie/SPAWN;path02", 1);
    mud::AICookie* c = jar->makeCookie("AICookie/spawn", 2);
    EXPECT_EQ(jar->makeCookie("AICook", 3), nullptr) << "a short name makes no marker";
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a->bits, mud::AICOOKIE_SPAWN | (mud::AICOOKIE_PATH00 << 2));
    a->setPosition(bent::Vec3f(1, 2, 3));
    EXPECT_EQ(a->getPosition(), bent::Vec3f(1, 2, 3));

    // The scratch buffer is declared before the array, so it is destroyed after it.
    std::vector<char> scratch(4096);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    bent::StackArray<mud::AICookie*> found;
    EXPECT_EQ(jar->findCookiesExact("spawn;path02", &found), 2);
    EXPECT_TRUE((found[0] == a && found[1] == b) || (found[0] == b && found[1] == a));
    EXPECT_LT(found[0], found[1]) << "in address order";
    // The first two markers carry the spawn bit too, but their path bit makes the masks differ.
    // The array still held two results, so a search replaces earlier contents instead of
    // appending.
    EXPECT_EQ(jar->findCookiesExact(mud::AICOOKIE_SPAWN, &found), 1);
    EXPECT_EQ(found[0], c);

    jar->destroyCookie(a);
    EXPECT_EQ(jar->findCookiesExact("spawn;path02", &found), 1);
    EXPECT_EQ(found[0], b);
    jar->destroyCookie(b);
    jar->destroyCookie(c);
    EXPECT_EQ(jar->size(), 0);
    // A marker left in the jar goes with it (the sanitizer build checks).
    jar->makeCookie("AICookie/escape", 4);
    mud::AICookieJar::destroy(jar);
    mud::AICookieJar::destroy(nullptr);
}

}  // namespace
