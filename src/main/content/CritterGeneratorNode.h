#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/CritterOwner.h"
#include "main/nav/PimmetPathOwner.h"

namespace bent {
class DebugOption;
}
namespace mud {
class AICookie;
class AICookieJar;
}  // namespace mud

namespace game {

class Critter;
class Item;
class Species;

// The level node that populates a level ("critterGenerator"): critters of
// one species made round-robin at its points within its limits, the dead
// replaced after a delay, its counts as outputs. By its kind it is instead
// a set of AI markers ("AICookie/..."), a path of a navigation network
// ("path:navigation...", "path:pimmet..."), a named AI path (any other
// "path:"), the generator of one item ("item:<type>") or takes its species
// name from a script value ("$table.key").
// Record from offset 40: kind text, script text (self-relative, 1 none),
// s32 point count, self-relative points (12 bytes each, in the parent's
// space).
//
// Settled here:
// - At most kMaxPerUpdate critters are made in one update, and none while
//   the level holds kMaxLevelCritters critters.
// - maxAlive and maxGenerated both 0 (no limit) is a data error: reported
//   once, and the generator makes one burst and stops.
// - Limits that are not finite count as 0; per-point limits are held to
//   +-kMaxLimit before they are multiplied; a delay is held to an hour.
// - Without points nothing is made, and getPathPoint gives the node's
//   own position.
// - A dead critter's point outside 0..numPoints-1 changes no point's
//   count (the totals still change).
// - A restored level state keeps numGenerated and numDead, but numAlive
//   starts at 0: the critters it counted are not made again.
// - Every kind keeps its task on the game scheduler.
// - A "$" reference longer than 255 characters fails init.
// - Markers are made only when the simulation has a jar; the node keeps
//   the jar it used, and once that jar is gone its markers went with it.
class CritterGeneratorNode : public mud::LocatorNode,
                             public bent::Task,
                             public mud::CritterOwner,
                             public mud::AIPath,
                             public PimmetPathOwner {
public:
    enum Attr {
        G2G = 4,
        NUM_GENERATED = 6,
        NUM_ALIVE = 7,
        NUM_DEAD = 8,
        MAX_GENERATED = 9,
        MAX_ALIVE = 10,
        CRITTER_RANGE = 11,
        EMIT_DELAY = 12,
        ENABLE = 13
    };
    static constexpr unsigned kKindOffset = 40;
    static constexpr unsigned kScriptOffset = 44;
    static constexpr unsigned kPointCountOffset = 48;
    static constexpr unsigned kPointsOffset = 52;
    static constexpr unsigned kRecordSize = 56;
    static constexpr int kMaxPerUpdate = 100;
    static constexpr int kMaxLevelCritters = 200;
    static constexpr float kMaxLimit = 1000.0f;
    static constexpr int kMaxReference = 255;

    CritterGeneratorNode();
    // Its markers, counts and path go; its critters lose their owner.
    ~CritterGeneratorNode() override;

    // The generator that is this owner; null for any other kind of owner.
    static CritterGeneratorNode* fromOwner(const mud::CritterOwner* owner);
    // The generator that is this node; null for a node of any other type.
    static CritterGeneratorNode* fromNode(const mud::Node* node);
    // "critterRange": the territory radius of the boids it makes (0 none;
    // a value that is not finite counts as none).
    float getTerritoryRadius() const;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    void setDynamicCell(twig::CellID id) { cell = id; }

    void updateTask() override;

    // Critter owner.
    bent::Vec3f getOrigin(int point) override;
    bent::Quat4f getOrientation() override;
    void countDeadCritter(int point) override;
    void getScriptedPosition(int point, bent::Vec3f* position, bent::Mat4f* parentFrame) override;
    bool gluedToOwner(int point) override;
    const char* getOwnerName() const override;

    // Makes critters at nextPoint and counts them.
    void emit();
    // One critter (or the item) at a point, counting nothing.
    Critter* emitNoCount(int point, int* count);

    // Empty when the record has none.
    const char* getKind() const;
    const char* getScript() const;
    int numPathPoints() const override { return numPoints; }
    // The world position of point i modulo the count (-1 the last).
    bent::Vec3f getPathPoint(int i) const override;
    // Attribute 13 (enable) is not 0.
    bool isPathEnabled() const override;

    static bent::DebugOption& disableAll();
    static int sNextIndex;

    Species* species = nullptr;
    unsigned nextEmitFrame = 0;
    // Both arrays come from the graph's allocator.
    mud::AICookie** cookies = nullptr;
    int cookieCount = 0;
    mud::AICookieJar* cookieJar = nullptr;
    bent::WeakPtr<Item> item;
    int itemIndex = 0;
    int* liveCounts = nullptr;
    int numPoints = 0;
    int nextPoint = 0;
    twig::CellID cell{0};
    int burst = 1;
    bool unlimitedReported = false;
    bent::VAllocator* arrays = nullptr;

private:
    // init's phases: the record checked (fatal when it lies outside its
    // resource; gives the point count), the per-point counts, then by kind.
    int32_t checkRecord() const;
    bool setUpCounts(const mud::NodeParams* params, int32_t count);
    bool initCookies(const char* kind);
    // Any "path:" kind: a navigation, youngest-child or camera path, or a
    // named AI path.
    void initPath(const char* kind);
    bool initCritters(const mud::NodeParams* params, const char* kind);

    bent::Vec3f localPoint(int i) const;
    bool chooseSpecies(const char* kind, Species** out) const;
    // maxAlive or maxGenerated as a whole count.
    int limit(int attribute) const;
    int attrInt(int attribute) const;
    void moveCookies();
};

// The next level's item generators count from 1 again.
void resetPuzzlePieceCount();

// The game's node types, registered once from gameInit.
void initPigNodesModule();

}  // namespace game
