/*
 * Checks the conversion of paths to short upper-case ISO 9660 names, called directly and through
 * getNativePath(), where a global flag turns it on.
 */
#include "elem/bent/data/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace bent {
namespace {

TEST(PathTest, MakePathISO9660) {
    struct Case {
        const char* src;
        char separator;
        const char* dst;
    } cases[] = {
        {"data/Levels/verylongname.resource", '/', "DATA/LEVELS/VERYLONG.RESOURCE"},
        {"a\\b.c", '/', "A/B.C"},
        {"a\\b.c", 0, "A\\B.C"},
        {"", '/', ""},
        {"abcdefghij.tar.gzipped_x", '\\', "ABCDEFGH.TAR.GZIPPED_"},
        {"x9_-y", '/', "X9_-Y"},
    };
    // Each part between dots or separators is cut to eight characters, so "gzipped_x" becomes
    // "GZIPPED_". Separator 0 leaves the backslash alone.
    for (const Case& c : cases) {
        char out[64];
        makePathISO9660(c.src, out, c.separator);
        EXPECT_STREQ(out, c.dst) << c.src;
        char inPlace[64];
        std::strcpy(inPlace, c.src);
        makePathISO9660(inPlace, inPlace, c.separator);
        EXPECT_STREQ(inPlace, c.dst) << c.src;
    }
}

// Copies the text out, so the result does not depend on how long s lives.
void collect(const FString<260>& s, void* user) { *static_cast<std::string*>(user) = s.c_str(); }

TEST(PathTest, NativePath) {
    EXPECT_STREQ(getNativePath(nullptr), "");
    EXPECT_STREQ(getNativePath("movies/english/Intro.bik"), "movies/english/Intro.bik");
    std::string longPath(300, 'p');
    // The capacity of 260 includes the terminator.
    EXPECT_EQ(getNativePath(longPath.c_str()).length(), 259u);

    // The flag is global, so it is reset below before other tests run.
    g_convertNativePathsToISO9660 = 1;
    std::string got;
    getNativePath("movies/english/Introduction.bik", collect, &got);
    g_convertNativePathsToISO9660 = 0;
    EXPECT_EQ(got, "MOVIES/ENGLISH/INTRODUC.BIK");
}

}  // namespace
}  // namespace bent
