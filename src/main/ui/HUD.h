#pragma once

#include <string>
#include <vector>

#include "elem/mud/nodes/SharedValue.h"

namespace game {

class UIQuad;

// A small 2D overlay of screen quads: the three children's portraits in the
// top right, the active one lit, and three inventory slots of the running
// level in the top left, lit while the game states "inventory1" to
// "inventory3" are exactly 1. It slides in from the top edge and out again
// in sFrames frames, one step per update; its owner calls update each frame.
//
// Settled here:
// - the destructor stops listening to the inventory values, as endLevel
//   does, so no value calls a freed overlay;
// - setActivePlayer ignores indices outside 0..2;
// - startLevel while a level's slots exist ends that level first, so the
//   slots are made and listened to once;
// - a reset of the game state (the values go) leaves the overlay listening
//   to nothing; the slots keep their textures.
class HUD : public mud::SharedValueListener {
public:
    static constexpr int kPlayers = 3;
    static constexpr int kSlots = 3;
    static constexpr int kFirstSlot = 4;
    static constexpr int sFrames = 30;
    static constexpr float kSlideDistance = 135.0f;
    static constexpr float kSize = 45.0f;
    static constexpr float kTop = 90.0f;
    static const char* const kTextureNames[kPlayers][2];
    static const char* const kInventorySharedStateNames[kSlots];

    explicit HUD(int activePlayer);
    virtual ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    void sharedValueChanged() override;
    void sharedDisconnect() override;

    void startLevel(const char* levelName);
    void endLevel();
    void setActivePlayer(int index);
    // Slides in (true) or out; ignored while a slide runs or when already
    // in that state.
    void activate(bool in);
    void update();

    int getActivePlayer() const { return m_activePlayer; }
    bool isSliding() const { return m_sliding != 0; }
    bool isShown() const { return m_shown != 0; }
    // The portraits (0..2), then null, then the slots while a level runs.
    const std::vector<UIQuad*>& getQuads() const { return m_quads; }
    UIQuad* getSlot(int k) const;
    const char* getSlotTexture(int k, bool on) const;

private:
    void listen(bool on);

    std::vector<UIQuad*> m_quads;
    std::vector<std::string> m_slotTextures;
    int m_activePlayer;
    float m_slideDirection = -1.0f;
    int m_frame = 0;
    int m_sliding = 0;
    int m_shown = 0;
    mud::SharedValue* m_values[kSlots] = {};
};

}  // namespace game
