/*
 * Builds a small simulation around a collision section written from the given meshes. The
 * constructor wires the scheduler, tree and cleaner into the simulation and makes it current
 * before it creates the map. The map reads the section from a buffer the world owns, and the
 * destructor purges the cleaner while the members still exist.
 */
#include "CollisionWorld.h"

#include <cstring>

#include "elem/bent/memory/StackMem.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/CritterAnim.h"

namespace benchworld {

CollisionWorld::CollisionWorld(const std::vector<reswrite::CollisionMeshDesc>& meshes) {
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    sim.gameScheduler = &scheduler;
    sim.thingTree = &tree;
    sim.thingCleaner = &cleaner;
    mud::g_sim = &sim;
    scheduler.secondsPerTick = kTick;
    scheduler.ticksPerSecond = 1.0f / kTick;
    scheduler.frameSeconds = kTick;
    game::critteranim::setupDefaultInfo();
    reswrite::Blob blob = reswrite::makeCollisionSection(meshes);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up to 32:
    // 100 bytes become 128, and 96 stay 96.
    bytes.reset(static_cast<uint8_t*>(std::aligned_alloc(32, (blob.size() + 31) & ~size_t{31})));
    std::memcpy(bytes.get(), blob.bytes.data(), blob.size());
    map = mud::mapCreate(twig::CollisionSectionResource::at(bytes.get()));
}

CollisionWorld::~CollisionWorld() { cleaner.purge(); }

reswrite::CollisionMeshDesc floorQuad(float x0, float y0, float x1, float y1) {
    reswrite::CollisionMeshDesc floor;
    floor.classBits = 0x10;
    floor.vertices = {bent::Vec3f(x0, y0, 0), bent::Vec3f(x1, y0, 0), bent::Vec3f(x1, y1, 0),
                      bent::Vec3f(x0, y1, 0)};
    floor.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
    return floor;
}

}  // namespace benchworld
