#pragma once

namespace mud {

class CellPortalGraph;

// The simulation's renderer. What the engine reads of it so far: the
// frame counter and the level's visibility graph.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Rises once per rendered frame.
    int frame = 0;
    // Null while no level is initialised.
    CellPortalGraph* cellPortalGraph = nullptr;
};

}  // namespace mud
