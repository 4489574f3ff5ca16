#include "elem/mud/world/MudInit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace {

using twig::makeTag;

std::string tagName(uint32_t t) {
    return {static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
            static_cast<char>(t)};
}

// The registrations the game's start-up and every fuzz driver make, made
// twice: each type the program reads has exactly its one load check.
TEST(MudInitTest, EveryTypeTheProgramReadsHasExactlyOneLoadCheck) {
    mud::registerEngineModules();
    mud::registerEngineModules();
    // Checked elsewhere: the file's index and meta information by the file
    // reader, music samples by the stream that plays them; the rest are
    // declared so that files holding them load, and nothing reads them.
    const uint32_t noLoadCheck[] = {makeTag('i', 'n', 'd', 'x'), makeTag('m', 'i', 'n', 'f'),
                                    makeTag('m', 'd', 'a', 't'), makeTag('s', 'd', 't', 'a'),
                                    makeTag('n', 'd', 'b', 'g'), makeTag('r', 'a', 'w', ' '),
                                    makeTag('t', 'a', 'b', 'l')};
    int checked = 0;
    for (int i = 0; const twig::ResourceTypeInfo* t = twig::ResourceTypeInfo::byindex(i); ++i) {
        SCOPED_TRACE(tagName(t->tag));
        const bool elsewhere = std::find(std::begin(noLoadCheck), std::end(noLoadCheck), t->tag) !=
                               std::end(noLoadCheck);
        EXPECT_EQ(mud::countLoadHooks(t->tag), elsewhere ? 0 : 1);
        checked += elsewhere ? 0 : 1;
    }
    EXPECT_EQ(checked, 13);  // font surf gshd rdms body bmsh banm wave musc tern node levl lua!
}

}  // namespace
