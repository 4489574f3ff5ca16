#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// The particle nodes: a system placed in the world, its components and its
// looks. What they emit and draw comes with the particle system.

class PSystemNode : public LocatorNode {};

class PComponentNode : public LocatorNode {};

class PEmitterNode : public PComponentNode {};
class PBodyEmitterNode : public PComponentNode {};
class PBurstEmitterNode : public PComponentNode {};
class PAccelNode : public PComponentNode {};
class PGravNode : public PComponentNode {};
class PVortexNode : public PComponentNode {};
class PPlaneDeflectorNode : public PComponentNode {};
class PSphereDeflectorNode : public PComponentNode {};
class PSinkNode : public PComponentNode {};
class PBoxSinkNode : public PComponentNode {};
class PNullNode : public PComponentNode {};

class PRendererNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

class PRendererBNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
