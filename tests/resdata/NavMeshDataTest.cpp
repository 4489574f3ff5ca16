/*
 * Checks navigation mesh data by building small levels with the level writer, then reading them
 * back or breaking them. Damage goes straight into the level's bytes, one field at a time, so a
 * failing case points at one rule. The fault finder returns null for a good level and an exact
 * message for a damaged one; the validating call turns such a message into a fatal error.
 */
#include "elem/resdata/nav/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "elem/resdata/LevelResource.h"
#include "reswrite/LevelWriter.h"
#include "support/DieTrap.h"

namespace {

// Two cells sharing the edge (1, 0) - (0, 1), each other's neighbours.
reswrite::LevelDesc twoCells() {
    reswrite::LevelDesc d;
    d.cells.resize(1);
    // Six corners go in and four vertices come out, because the writer merges the two corners that
    // both cells use. The second list holds one attribute per cell.
    d.navMesh =
        reswrite::buildNavMesh({bent::Vec3f(0, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 0, 0),
                                bent::Vec3f(1, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 1, 0)},
                               {0, 3});
    return d;
}

const char* fault(const reswrite::Blob& b) {
    return twig::LevelResource::findFault(b.bytes.data(), b.size());
}

// Where the written arrays lie: the block's offsets at 12 and 20.
size_t arrayAt(const reswrite::Blob& b, size_t field) {
    // Offsets are signed and count from the field that holds them: 44 stored at 20 means byte 64.
    return field + static_cast<int32_t>(b.get32(field));
}

TEST(NavMeshData, WrittenBlocksPassAndDamagedOnesSayWhatIsWrong) {
    const reswrite::Blob good = reswrite::makeLevel(twoCells());
    ASSERT_EQ(fault(good), nullptr);
    const twig::nav::MeshData* m = twig::LevelResource::at(good.bytes.data())->getNavMeshData();
    ASSERT_EQ(m->getCellCount(), 2u);
    EXPECT_EQ(m->getVertexCount(), 4u);
    EXPECT_EQ(m->getCell(0)->getNeighbor(1), 1);
    EXPECT_EQ(m->getCell(1)->getAttribute(), 3u);

    struct Case {
        const char* what;
        std::function<void(reswrite::Blob&)> damage;
        const char* message;
    };
    auto cell = [](reswrite::Blob& b, unsigned i) { return arrayAt(b, 20) + 16 * i; };
    // The count limit is judged before the range: 32768 cells would overrun the level too, yet the
    // limit is reported. An offset of 1 stands for null. Neighbour indices are signed 16-bit, so
    // 0xFFFE reads as -2.
    const Case cases[] = {
        {"too many cells", [](reswrite::Blob& b) { b.set32(16, 32768); },
         "32768 navigation cells are too many (at most 32767)"},
        {"cells outside", [](reswrite::Blob& b) { b.set32(16, 1000); },
         "the 1000 navigation cells run outside the level"},
        {"vertices outside", [](reswrite::Blob& b) { b.set32(12, 0x7FFFFFF0); },
         "the 4 navigation vertices run outside the level"},
        {"null cells", [](reswrite::Blob& b) { b.set32(20, 1); },
         "the 2 navigation cells run outside the level"},
        {"vertex index", [&](reswrite::Blob& b) { b.set16(cell(b, 1) + 4, 4); },
         "navigation cell 1 names vertex 4 of 4"},
        {"neighbour index", [&](reswrite::Blob& b) { b.set16(cell(b, 0) + 6, 2); },
         "navigation cell 0 names neighbour 2 of 2"},
        {"negative neighbour", [&](reswrite::Blob& b) { b.set16(cell(b, 0) + 6, 0xFFFE); },
         "navigation cell 0 names neighbour -2 of 2"},
        {"itself", [&](reswrite::Blob& b) { b.set16(cell(b, 0) + 6, 0); },
         "navigation cell 0 names neighbour 0 of 2"},
        {"one way", [&](reswrite::Blob& b) { b.set16(cell(b, 1) + 6, 0xFFFF); },
         "navigation cell 0 names neighbour 1, which does not name it"},
        {"NaN vertex", [&](reswrite::Blob& b) { b.set32(arrayAt(b, 12) + 16, 0x7FC00000); },
         "navigation vertex 1 is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy keeps one case's damage out of the next.
        reswrite::Blob b = good;
        c.damage(b);
        const char* why = fault(b);
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why, c.message);
    }
}

TEST(NavMeshData, ALevelWithoutAMeshPassesAndABadOneIsFatal) {
    reswrite::LevelDesc none;
    none.cells.resize(1);
    const reswrite::Blob plain = reswrite::makeLevel(none);
    EXPECT_EQ(fault(plain), nullptr);
    // The mesh pointer can be used even without a mesh; it then reports no cells.
    EXPECT_EQ(twig::LevelResource::at(plain.bytes.data())->getNavMeshData()->getCellCount(), 0u);

    reswrite::Blob bad = reswrite::makeLevel(twoCells());
    // Only two 16-byte cells were written, so a third one falls past the end of the level.
    bad.set32(16, 3);
    auto message = catchDie([&] { twig::LevelResource::validate(bad.bytes.data(), bad.size()); });
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("Bad level: the 3 navigation cells run outside"), std::string::npos)
        << *message;
}

}  // namespace
