#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"

namespace twig {
class NodeGraphResource;
class SoundDataResource;
}  // namespace twig

namespace mud {

// Counts and outputs are saved as floats and switches as bits: one bit
// would bring a count of 5 or an output of 0.37 back as 1 or 0.
void saveEffectAttrs(const Node& node, bent::BitPacker& packer);
bool restoreEffectAttrs(Node& node, bent::BitUnpacker& unpacker);

// Inside an effect's own graph ("effectControl"): the ten values from the
// driver, the ten back to it, and the switches that end or detach the
// effect.
class EffectControlNode : public Node {
public:
    enum Attr {
        AUTO_UNLOAD = 0,
        REQUEST_UNLOAD = 1,
        FORCE_UNLOAD = 2,
        DETACH_EFFECT = 3,
        FX_IN = 4,
        FX_OUT = 14,
    };

    void updateNode(unsigned changedMask) override;
    void save(bent::BitPacker& packer) override;
    bool restore(bent::BitUnpacker& unpacker) override;
    EffectControlNode* isEffectControlNode() override;
};

// Starts a child effect at its place while enabled and visible ("effect"),
// and drives it: origin, cells, input transforms and ten values. Record:
// offset 40, a pointer to the child's name.
class EffectNode : public LocatorNode, public EffectDriver {
public:
    static constexpr unsigned kNameOffset = 40;
    static constexpr unsigned kRecordSize = 44;
    enum Attr {
        LOAD_EFFECT = 4,
        STOP_EFFECT = 5,
        DETACH_EFFECT = 6,
        FX_TOTAL = 7,
        FX_ACTIVE = 8,
        AUTO_STOP = 9,
        AUTO_DETACH = 10,
        FX_IN = 11,
        FX_OUT = 21,
    };
    // Inputs of the parent driver are passed on above this.
    static constexpr int kParentInputBase = 0x10000;

    EffectNode();
    ~EffectNode() override;

    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void save(bent::BitPacker& packer) override;
    bool restore(bent::BitUnpacker& unpacker) override;
    void updateNode(unsigned changedMask) override;
    EffectNode* isEffectNode() override;

    void getEffectOrigin(bent::Mat4f* m) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(EffectIOArray* in) const override;
    void onEffectOutputChanged(const EffectIOArray& out) override;
    int findEffectInput(const char* name) const override;
    void getEffectInput(int input, GenericTransform* t) const override;

    const char* effectName;
    EffectHandle handle;
    const twig::NodeGraphResource* graphResource;
    const twig::SoundDataResource* sound;
    bent::WeakPtr<EffectDriver> parentDriver;
    bool outputsWatched;
    bool visible;
    int32_t armed;

private:
    void lookUpResources();
};

}  // namespace mud
