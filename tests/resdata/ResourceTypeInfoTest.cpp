/*
 * Checks the registry of resource types, which is kept sorted by tag and shared by the whole
 * process. The first declaration of a tag decides its version and alignment, and later ones change
 * nothing. Because the registry outlives a test, the test that adds a tag also forgets it.
 */
#include "elem/resdata/ResourceTypeInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "support/DieTrap.h"

using twig::makeTag;
using twig::ResourceTypeInfo;

namespace {

// Reads the tag from its high byte down, so 0x73757266 gives "surf".
std::string tagName(uint32_t t) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(t >> (24 - 8 * i));
    return s;
}

}  // namespace

TEST(ResourceTypeInfo, ProgramTypesInAscendingTagOrder) {
    // Other tests may register more tags; the program's 20 are all there,
    // and the whole list is in ascending unsigned order.
    const std::string program =
        "banm,bmsh,body,font,gshd,indx,levl,lua!,mdat,minf,musc,ndbg,node,raw ,rdms,sdta,"
        "surf,tabl,tern,wave,";
    std::string order;
    // Starting at 0 with a strict comparison rules out duplicates and a zero tag.
    uint32_t last = 0;
    int n = 0;
    while (ResourceTypeInfo* info = ResourceTypeInfo::byindex(n)) {
        EXPECT_GT(info->tag, last);
        last = info->tag;
        std::string name = tagName(info->tag) + ",";
        // Tags that are not the program's are skipped, but still had to be in order.
        if (program.find(name) != std::string::npos) order += name;
        ++n;
    }
    EXPECT_EQ(order, program);
    EXPECT_EQ(ResourceTypeInfo::byindex(-1), nullptr);
    EXPECT_EQ(ResourceTypeInfo::byindex(n), nullptr);
}

TEST(ResourceTypeInfo, FirstRegistrationWinsAndNewTagsJoin) {
    // The type is already registered with version 35 and alignment 128, so these numbers must be
    // ignored.
    ResourceTypeInfo::declare(makeTag('s', 'u', 'r', 'f'), 36, 4);
    ResourceTypeInfo* surf = ResourceTypeInfo::findz(makeTag('s', 'u', 'r', 'f'));
    ASSERT_NE(surf, nullptr);
    EXPECT_EQ(surf->version, 35);
    EXPECT_EQ(surf->alignment, 128);

    const uint32_t fresh = makeTag('a', 'a', 'a', 'a');
    ResourceTypeInfo::declare(fresh, 3, 16);
    ResourceTypeInfo::declare(fresh, 4, 16);
    ASSERT_NE(ResourceTypeInfo::findz(fresh), nullptr);
    // The new tag sorts before "banm", so it takes index 0.
    EXPECT_EQ(ResourceTypeInfo::byindex(0)->tag, fresh);
    EXPECT_EQ(ResourceTypeInfo::find(fresh)->version, 3);

    // Forgotten, it leaves the program's list as it was.
    EXPECT_TRUE(ResourceTypeInfo::forget(fresh));
    EXPECT_FALSE(ResourceTypeInfo::forget(fresh));
    EXPECT_EQ(ResourceTypeInfo::findz(fresh), nullptr);
    EXPECT_NE(ResourceTypeInfo::byindex(0)->tag, fresh);
    EXPECT_EQ(ResourceTypeInfo::findz(makeTag('s', 'u', 'r', 'f'))->version, 35);
}

TEST(ResourceTypeInfo, FindOfAnUnknownTagIsFatal) {
    // Unlike findz, which returns null, find dies on a tag it does not know.
    auto msg = catchDie([] { ResourceTypeInfo::find(makeTag('z', 'z', 'z', 'q')); });
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, "unknown resource typecode: zzzq");
}
