#pragma once

#include <cstdint>

#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

class Body;
class BodyThing;

// "body": puts an animated body into a graph. Owns one body thing, loads
// or drops its body with the load switch and the level-of-detail
// visibility, plays one of eight named animations chosen by activeAnim and
// keeps the thing at its parent's world matrix.
//
// Settled here: activeAnim is limited in float before it becomes an index
// (not a number plays the first name); a suffix that is null counts as
// empty; an animation name is built in 128 characters, and a longer one
// plays nothing.
class BodyNode : public LocatorNode {
public:
    static constexpr unsigned kResourceNameOffset = 40;
    static constexpr unsigned kAnimNamesOffset = 48;
    static constexpr int kAnimNames = 8;
    static constexpr int kMaxAnimName = 128;

    enum Attr {
        LOD_VISIBILITY = 0,
        LOAD_BODY = 4,
        GAME_VISIBLE = 5,
        ACTIVE_ANIM = 6,
        PLAY_ANIM = 7,
        LOOP_ANIM = 8,
        ANIM_PLAYING = 9,
        UPDATE_SPEED = 10,
    };

    BodyNode() = default;
    ~BodyNode() override;

    bool init(const NodeParams* params) override;
    bool link(const NodeParams* params) override;
    void save(bent::BitPacker& out) override;
    bool restore(bent::BitUnpacker& in) override;
    void updateNode(unsigned mask) override;
    BodyNode* isBodyNode() override;

    Body* getBody() const;
    void onLoadChange();
    void onAnimChange();
    void onPlay() {}
    void onLoopChange() {}

    const char* resourceName = nullptr;
    const char* animNames[kAnimNames] = {};
    BodyThing* bodyThing = nullptr;
    int loaded = 0;
    uint32_t enabled = 1;
};

}  // namespace mud
