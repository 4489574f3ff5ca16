#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/resdata/LevelResource.h"
#include "gltf/LevelImporter.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "support/SampleLevelSource.h"

namespace {

using bent::Vec3f;
using game::nav::Cell;
using game::nav::Mesh;

struct Room {
    const char* name;
    Vec3f at;
};

// A point on the floor of every room of the sample level one walks to.
const Room kRooms[] = {
    {"entry", {0, 5, 0}},      {"hall", {3, 12.5f, 0}},  {"end", {3, 27, 0}},
    {"wing", {30, 22.75f, 0}}, {"music", {-7.5f, 5, 0}}, {"garden", {12, 5, 0}},
    {"gallery", {20, 40, 0}},  {"cellar", {-11, 25, 0}}, {"yard", {-11, 15, 0}},
};

class SampleLevelRooms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(importSampleLevel(&level));
        bytes = reswrite::makeLevel(level.desc);
        ASSERT_EQ(twig::LevelResource::findFault(bytes.bytes.data(), bytes.size()), nullptr);
        Mesh::setup(twig::LevelResource::at(bytes.bytes.data())->getNavMeshData());
    }

    // The cells reached from cell by the mesh's neighbour links alone.
    static std::vector<bool> reached(const Cell* from) {
        std::vector<bool> seen(size_t(Mesh::getCellCount()), false);
        std::vector<const Cell*> open{from};
        seen[size_t(Mesh::indexOf(from))] = true;
        while (!open.empty()) {
            const Cell* c = open.back();
            open.pop_back();
            for (int k = 0; k < 3; ++k)
                if (const Cell* n = c->getNeighbor(k))
                    if (!seen[size_t(Mesh::indexOf(n))]) {
                        seen[size_t(Mesh::indexOf(n))] = true;
                        open.push_back(n);
                    }
        }
        return seen;
    }

    gltf::ImportedLevel level;
    reswrite::Blob bytes;
};

// Rooms added one by one each carry their own navigation; the mesh joins
// them through their doorways, so every room is one walk from the entry.
TEST_F(SampleLevelRooms, EveryRoomIsReachedFromTheEntryThroughItsNeighbours) {
    Cell* entry = Mesh::findNearestCell(kRooms[0].at, ~0u);
    ASSERT_NE(entry, nullptr);
    const std::vector<bool> seen = reached(entry);
    for (const Room& r : kRooms) {
        Cell* c = Mesh::findNearestCell(r.at, ~0u);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_TRUE(c->isInCellColumn(bent::Vec2f(r.at.x, r.at.y))) << r.name;
        EXPECT_TRUE(seen[size_t(Mesh::indexOf(c))]) << r.name << " is an island";
    }
}

// On ground the companions may take, a path runs from the entry into the
// rooms west and east of it (the cellar opens onto a cell of the end room
// they keep off).
TEST_F(SampleLevelRooms, TheCompanionsFindAPathIntoTheRoomsAddedLater) {
    const unsigned companions = 0x21;
    Cell* entry = Mesh::findNearestCell(kRooms[0].at, companions);
    ASSERT_NE(entry, nullptr);
    for (const char* name : {"music", "garden", "gallery", "yard"}) {
        const Room* r = nullptr;
        for (const Room& k : kRooms)
            if (std::string(k.name) == name) r = &k;
        ASSERT_NE(r, nullptr);
        Cell* to = Mesh::findNearestCell(r->at, companions);
        ASSERT_NE(to, nullptr) << name;
        game::nav::Path p;
        EXPECT_EQ(Mesh::buildPath(&p, entry, kRooms[0].at, to, r->at, companions, 1), 1) << name;
    }
}

// The west rooms meet the entry, the hall and the end room along one wall
// (x = -5); they are neighbours only where a doorway opens in it.
TEST_F(SampleLevelRooms, RoomsSideBySideAreNeighboursOnlyAtTheirDoorways) {
    const float doors[][2] = {{4, 6}, {14.5f, 16.9f}, {21, 24.5f}};
    int crossings = 0;
    for (int i = 0; i < Mesh::getCellCount(); ++i) {
        const Cell* c = Mesh::getCell(short(i));
        for (int k = 0; k < 3; ++k) {
            const Cell* n = c->getNeighbor(k);
            if (n == nullptr || (c->centre.x < -5) == (n->centre.x < -5)) continue;
            ++crossings;
            const Vec3f mid = c->getMidPoint(twig::nav::CELL_SIDE(k));
            bool inDoor = false;
            for (const auto& d : doors) inDoor |= mid.y >= d[0] && mid.y <= d[1];
            EXPECT_TRUE(inDoor) << "cells " << i << " and " << Mesh::indexOf(n) << " meet at y "
                                << mid.y;
        }
    }
    EXPECT_GT(crossings, 0);
}

}  // namespace
