#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"

// A node graph of a transform at `at` and, as its only child (node 1), a
// visible, solid platform whose mesh box is given (by default the unit box
// from z 0 to 1) in the transform's frame and whose collision is the mesh
// given.
struct SlabPlatformDesc {
    bent::Vec3f at;
    reswrite::CollisionMeshDesc collision;
    std::string name, type, collide = "all", touch;
    std::vector<std::pair<std::string, float>> numeric;
    std::vector<std::pair<std::string, std::string>> strings;
    bent::Vec3f boxMin = bent::Vec3f(-0.5f, -0.5f, 0), boxMax = bent::Vec3f(0.5f, 0.5f, 1);
};

inline std::vector<uint8_t> slabPlatformGraph(const SlabPlatformDesc& s) {
    using bent::Vec3f;
    reswrite::NodeGraphDesc d;
    reswrite::NodeDesc mover;
    mover.type = "transform";
    mover.name = "mover";
    mover.values = {1, s.at.x, s.at.y, s.at.z, 0, 0, 0, 1, 1, 1};
    mover.typeData = reswrite::transformData(-1);
    d.nodes.push_back(mover);
    reswrite::PlatformDesc p;
    p.parent = 0;
    p.meshCount = 1;
    p.meshBoxes = {{s.boxMin, s.boxMax}};
    p.collision = reswrite::makeCollisionSection({s.collision});
    p.collide = s.collide;
    p.touch = s.touch;
    p.type = s.type;
    reswrite::NodeDesc n;
    n.type = "platform";
    n.name = s.name;
    n.values.assign(26, 0.0f);
    n.values[0] = 1;
    n.values[mud::PlatformNode::GAME_VISIBLE] = 1;
    n.values[mud::PlatformNode::GAME_SOLID] = 1;
    for (const auto& c : s.numeric) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.customStrings = s.strings;
    n.typeData = reswrite::platformData(p);
    d.nodes.push_back(n);
    return reswrite::makeNodeGraph(d).bytes;
}

// A square of collision at height z over the unit box's floor plan.
inline reswrite::CollisionMeshDesc slabSquare(float z, uint32_t classBits) {
    using bent::Vec3f;
    reswrite::CollisionMeshDesc m;
    m.classBits = classBits;
    m.vertices = {Vec3f(-0.5f, -0.5f, z), Vec3f(0.5f, -0.5f, z), Vec3f(0.5f, 0.5f, z),
                  Vec3f(-0.5f, 0.5f, z)};
    m.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    return m;
}
