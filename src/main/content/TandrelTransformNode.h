#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/TransformNode.h"

namespace game {

// The engine's transform that keeps its translate, rotate and scale in the
// level state (pushed objects stay where they were pushed) and can be moved
// by code. Its record follows the engine's saved attributes: nine
// big-endian floats, byte-aligned.
class TandrelTransformNode : public mud::TransformNode {
public:
    static constexpr unsigned kSavedFloats = 9;

    TandrelTransformNode() = default;
    ~TandrelTransformNode() override = default;

    void save(bent::BitPacker& packer) override;
    // A record cut short or holding a value that is not finite keeps the
    // node's current values for those fields and answers false.
    bool restore(bent::BitUnpacker& unpacker) override;

    // Moves the translate in place and asks for the next update.
    void setTranslate(const bent::Vec3f& v);
};

}  // namespace game
