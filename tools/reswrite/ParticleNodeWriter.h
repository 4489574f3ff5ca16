#pragma once

#include <cstdint>
#include <vector>

#include "reswrite/NodeWriter.h"

// Type data (from offset 28) of the particle, trail and lightning nodes.
// Counts and indices are written as given, so tests can build records the
// program must refuse.
namespace reswrite {

struct PSystemDesc {
    int parent = -1;
    std::vector<uint16_t> cells;
    int32_t limit = 100;
    int32_t renderer = -1;
    float maxDistance = 3.4028235e38f;
    std::vector<int32_t> components;
    // -1: the size of components.
    int32_t count = -1;
};
DataBlock pSystemData(const PSystemDesc& d);

// A component's locator data, with the burst emitter's targets when given.
DataBlock pComponentData(int parent);
DataBlock pBurstEmitterData(int parent, const std::vector<int32_t>& targets, int32_t count = -1);
// Two null surface pointers.
DataBlock pRendererData();

// polyTrail (targets ignored) and lightning: parent, material (none),
// cells, and lightning's target node indices.
DataBlock polyTrailData(int parent, const std::vector<uint16_t>& cells);
DataBlock lightningData(int parent, const std::vector<uint16_t>& cells,
                        const std::vector<int32_t>& targets, int32_t count = -1);

}  // namespace reswrite
