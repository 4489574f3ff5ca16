#pragma once

#include <vector>

namespace game {

class IndexedUIQuad;

// A HUD whose screen elements are laid out by the script table `ui`: each
// record (a string key whose value is a table) becomes a named screen
// quad, hidden until something shows it, and a TandrelQuadData with the
// element's textures:
//   position_x, position_y, size_x, size_y   pixels (0)
//   origin   0 centre, 1 top right, 2 top left, 3 bottom right, 4 the left
//            edge; any other value is used as anchor flags itself
//   defaultTexture, actionDoorTexture (code 1), actionDeployTexture (2),
//   actionPushTexture (4), actionPickupTexture (6), actionTalkTexture (7),
//   actionOtherTexture (9)
// The element "actionButton" follows the targeter's action code.
//
// Settled here:
// - keys that are not strings and values that are not tables are skipped;
// - an action code outside 0..13 counts as 0; without the "actionButton"
//   data or quad the update changes no texture;
// - a code whose own texture is given shows that texture; code 0, and
//   codes 1 to 9 without one, show the default; the others leave it;
// - the destructor runs uninit, so no quad outlives the HUD that laid it
//   out (one script-laid-out HUD at a time).
class LUI {
public:
    static constexpr const char* sc_actionButton = "actionButton";
    static constexpr const char* sc_healthBar = "healthBar";
    static constexpr const char* kTable = "ui";

    LUI() = default;
    virtual ~LUI();
    LUI(const LUI&) = delete;
    LUI& operator=(const LUI&) = delete;

    virtual void update();
    virtual void init();
    // Deletes every registered quad.
    virtual void uninit();

    // The anchor flags of an "origin" value.
    static int anchorFlags(int origin);

    int getLastActionCode() const { return m_lastActionCode; }
    const std::vector<IndexedUIQuad*>& getQuads() const { return m_quads; }

private:
    void applyActionTexture(int code);

    int m_lastActionCode = 0;
    std::vector<IndexedUIQuad*> m_quads;
};

}  // namespace game
