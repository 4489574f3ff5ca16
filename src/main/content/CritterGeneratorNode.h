#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/AIPath.h"

namespace game {

// The level node that spawns critters and doubles as a path ("critter
// Generator"). What it does so far: its points, and the paths of the two
// navigation networks that a kind "path:navigation..." or "path:pimmet..."
// adds when the graph is built, and the AI path that any other "path:"
// kind registers under the rest of its name.
// Record from offset 40: kind text, script text (self-relative, 1 none),
// s32 point count, self-relative points (12 bytes each, in the parent's
// space).
class CritterGeneratorNode : public mud::LocatorNode, public mud::AIPath {
public:
    enum Attr { ENABLE = 13 };
    static constexpr unsigned kKindOffset = 40;
    static constexpr unsigned kScriptOffset = 44;
    static constexpr unsigned kPointCountOffset = 48;
    static constexpr unsigned kPointsOffset = 52;
    static constexpr unsigned kRecordSize = 56;

    CritterGeneratorNode() = default;
    // Its youngest child's paths lose their node.
    ~CritterGeneratorNode() override;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    // Empty when the record has none.
    const char* getKind() const;
    int numPathPoints() const override { return numPoints; }
    // The world position of point i modulo the count (-1 the last).
    bent::Vec3f getPathPoint(int i) const override;
    // Attribute 13 (enable) is not 0.
    bool isPathEnabled() const;

    int numPoints = 0;

private:
    bent::Vec3f localPoint(int i) const;
};

// The game's node types, registered once from gameInit.
void initPigNodesModule();

}  // namespace game
