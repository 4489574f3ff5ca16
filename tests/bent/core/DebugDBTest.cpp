/*
 * Checks that addText stores a label already moved by its matrix, cuts long text, takes null as
 * empty text and keeps its storage off the current level heap.
 */
#include "elem/bent/core/DebugDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugDB, LabelsAreStoredInWorldSpaceWithTheirColourAndShortText) {
    bent::DebugDB* db = bent::DebugDB::getDebugDB();
    ASSERT_EQ(db, bent::DebugDB::getDebugDB());
    db->clear();
    // Labels outlive level heaps: whatever is current, they go to the system.
    std::vector<unsigned char> buf(64 * 1024);
    MallocHeap level(static_cast<unsigned>(buf.size()), buf.data());
    bent::registerHeap(0, &level);
    bent::setCurrentHeap(0);

    bent::Mat4f move;
    move.loadTranslate(bent::Vec3f(10, 20, 30));
    db->addText(bent::Vec3f(1, 2, 3), "here", bent::Color4f(1, 0, 0, 1), move);
    std::string longText(100, 'x');
    db->addText(bent::Vec3f(1, 2, 3), longText.c_str());
    db->addText(bent::Vec3f(), nullptr);

    ASSERT_EQ(db->entries.size(), 3u);
    const auto& e = db->entries[0];
    // The translation is applied when the label is added: 1 + 10, 2 + 20, 3 + 30.
    EXPECT_EQ(e.position.x, 11.0f);
    EXPECT_EQ(e.position.y, 22.0f);
    EXPECT_EQ(e.position.z, 33.0f);
    EXPECT_EQ(e.color.g, 0.0f);
    EXPECT_STREQ(e.text, "here");
    EXPECT_EQ(db->entries[1].position.x, 1.0f);  // identity by default
    EXPECT_EQ(db->entries[1].color.b, 1.0f);     // white by default
    // 100 characters go in and 79 are kept.
    EXPECT_EQ(std::string(db->entries[1].text), std::string(79, 'x'));
    EXPECT_STREQ(db->entries[2].text, "");
    EXPECT_FALSE(level.ownsPtr(db->entries.data()));
    EXPECT_EQ(bent::getCurrentHeap(), 0);

    db->clear();
    EXPECT_TRUE(db->entries.empty());
    // The heap was registered by the address of a local, so it is taken out again before level and
    // buf end.
    bent::setCurrentHeap(-2);
    bent::unregisterHeap(0);
}
