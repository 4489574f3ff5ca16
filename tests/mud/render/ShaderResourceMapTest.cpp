/*
 * Checks that a lookup goes one step only and returns an unmapped shader unchanged.
 */
#include "elem/mud/render/ShaderResourceMap.h"

#include <gtest/gtest.h>

namespace {

const twig::GameShaderResource* shader(int i) {
    // Only the addresses serve, as distinct keys, so i must stay within 0 to 7.
    static char storage[8];
    return reinterpret_cast<const twig::GameShaderResource*>(&storage[i]);
}

TEST(ShaderResourceMapTest, SubstitutesWithoutFollowingChains) {
    mud::ShaderResourceMap map;
    EXPECT_EQ(map.find(shader(1)), shader(1));
    map.insert(shader(1), shader(2));
    map.insert(shader(2), shader(3));
    map.insert(shader(5), shader(6));
    map.insert(shader(5), shader(7));
    // Four inserts leave three entries, since the second for shader 5 replaces the first.
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.find(shader(1)), shader(2));
    EXPECT_EQ(map.find(shader(5)), shader(7));
    EXPECT_EQ(map.find(shader(4)), shader(4));
    map.clear();
    EXPECT_EQ(map.find(shader(1)), shader(1));
}

}  // namespace
