/*
 * Checks fixed-capacity strings and printf helpers with text that does not fit, comparing what is
 * kept with what is reported. The C-style copies and FString's printf() return the length of the
 * uncut text, so a result no smaller than the size means a cut. The std::string helpers keep the
 * whole text instead.
 */
#include "elem/bent/data/FString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace bent {
namespace {

TEST(StrlTest, CopyAndConcatenateCutAndReportLengths) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Size 4 leaves room for three characters and the terminator, while the result is still the
    // full source length.
    EXPECT_EQ(strlcpy(buf, "abcdef", 4), 6u);
    EXPECT_STREQ(buf, "abc");

    std::memset(buf, 'x', sizeof buf);
    // With size 0 there is no room even for a terminator, so the buffer stays as it was.
    EXPECT_EQ(strlcpy(buf, "abcdef", 0), 6u);
    EXPECT_EQ(buf[0], 'x');

    strlcpy(buf, "abc", sizeof buf);
    // The size is that of the whole buffer, not the room left: 5 holds "abc", one more character
    // and the terminator. The result is 3 + 3.
    EXPECT_EQ(strlcat(buf, "def", 5), 6u);
    EXPECT_STREQ(buf, "abcd");

    // No terminator within size: nothing written, size + strlen(src).
    char full[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(strlcat(full, "xy", 4), 6u);
    EXPECT_EQ(std::string(full, 4), "abcd");
}

TEST(FStringTest, PrintfCutsAndTerminates) {
    FString<10> s;
    EXPECT_EQ(s.printf("%s", "abcdefghijkl"), 12);
    EXPECT_STREQ(s, "abcdefghi");
    EXPECT_EQ(s.printf("n=%d", 42), 4);
    EXPECT_STREQ(s, "n=42");
}

TEST(FStringTest, ConstructionAssignmentAndAppend) {
    FString<4> cut("abcdef");
    EXPECT_STREQ(cut, "abc");
    FString<8> none(nullptr);
    EXPECT_STREQ(none, "");

    FString<80> level("level");
    EXPECT_STREQ(level + ".res", "level.res");
    EXPECT_STREQ(level + nullptr, "level");
    FString<8> small("1234567");
    // Seven characters and the terminator fill the capacity of 8, so nothing of the appended text
    // fits.
    EXPECT_STREQ(small + "89", "1234567");

    FString<4> fromWider = level;  // other capacities copy by content, cut
    EXPECT_STREQ(fromWider, "lev");
    EXPECT_TRUE(level == "level");
    EXPECT_TRUE(level != FString<6>("other"));
}

TEST(FStringTest, OrdersByStrcmpAsKey) {
    std::map<FString<16>, int> m;
    m["beta"] = 2;
    m["alpha"] = 1;
    m[FString<16>("gamma")] = 3;
    std::string order;
    for (auto& kv : m) order += kv.first.c_str();
    EXPECT_EQ(order, "alphabetagamma");
    EXPECT_EQ(m.at("beta"), 2);
}

TEST(StringPrintfTest, LongTextIsAppendedWhole) {
    std::string big(3000, 'q');
    std::string out = "pre:";
    stringaprintf(&out, "%s|%d", big.c_str(), 7);
    EXPECT_EQ(out, "pre:" + big + "|7");

    // Larger than the first heap size too, so the buffer doubles.
    std::string huge(9000, 'z');
    // stringprintf() replaces what out held, where stringaprintf() added to it.
    stringprintf(&out, "%s%s", huge.c_str(), "!");
    EXPECT_EQ(out, huge + "!");
    EXPECT_EQ(stringprintf("%d-%s", 3, "x"), "3-x");
}

// A retry after the stack buffer overflows must see the same arguments.
void appendViaList(std::string* out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // Passing ap twice works only if the callee walks a copy, since reading a va_list uses it up.
    stringvaprintf(out, format, ap);
    stringvaprintf(out, format, ap);  // the caller's list stays usable
    va_end(ap);
}

TEST(StringPrintfTest, RetryReusesArgumentsSafely) {
    std::string big(5000, 'k');
    std::string out;
    appendViaList(&out, "%s/%d/%s", big.c_str(), 99, "end");
    std::string once = big + "/99/end";
    EXPECT_EQ(out, once + once);
}

TEST(StringPrintfTest, CaseConversion) {
    EXPECT_EQ(tolower("MiXeD 1.Res"), "mixed 1.res");
    EXPECT_EQ(toupper("MiXeD 1.Res"), "MIXED 1.RES");
}

}  // namespace
}  // namespace bent
