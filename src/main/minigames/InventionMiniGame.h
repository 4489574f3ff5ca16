#pragma once

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/menu/PausableMenuTask.h"
#include "main/minigames/MenuCacheFile.h"

namespace game {

class MenuItem;

// The invention minigame ("inventionminigame"): over a black fade it loads
// the invention's own file "menus/inventionminigame/<name>.res" and shows
// the invention as an object of six faces that the stick turns by 90
// degrees; Accept places the current piece when its face looks at the
// viewer. Once every piece is placed, one more Accept finishes: the
// invention is marked "<name>_equipped" and the save menu opens. Pause
// opens the pause menu over it.
//
// The table "inventionminigame" holds one record per invention:
// piece_count, center_effect, and per piece N (1 to 3) faceN and pieceN.
// The game states "imgRotateLR", "imgRotateUD", "imgCurrentItem",
// "imgTotalItems" and "imgFinished" are the graphs' view of the game.
//
// Settled here:
// - a record's piece count is clamped to 1 .. 3 (the screen has three
//   piece places); a count below 1 gives no minigame at all
//   (createInventionMiniGame answers null), since it could never end;
// - a face outside 1 .. 6 (a piece without its face key) matches any
//   face, and is named in a debug message: a game that cannot end would
//   trap the player;
// - "<name>_equipped" is built whole, up to the game states' name length
//   (never cut to make it fit an old buffer);
// - the centre effect, driven by this menu, is stopped at once when the
//   items go, so no graph reads a menu that is gone; the piece effects
//   likewise;
// - without a player child nothing is deactivated at the end;
// - the freeze and the cache suspension are undone by the one who did
//   them (MenuCacheFile), so a gallery opened over this menu from the
//   pause menu leaves this menu's graphs and file alone.
class MenuInventionMiniGame : public PausableMenuTask, public mud::EffectDriver {
public:
    static constexpr int kMaxPieces = 3;
    static constexpr int kFaces = 6;
    static constexpr int kEffectBucket = 9;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kPoponSeconds = 2.0f;
    static constexpr float kStep = 5.0f;
    static constexpr float kFastStep = 10.0f;
    static constexpr const char* kItemPath =
        "menus/invention_minigame/common/fx_invention_minigame";
    static constexpr const char* kFilePrefix = "menus/inventionminigame/";
    static constexpr const char* kEquippedSuffix = "_equipped";
    static constexpr unsigned kNameSize = mud::SharedValue::kMaxNameLength + 1;

    enum State {
        STATE_FADE_OUT = 0,
        STATE_LOAD = 1,
        STATE_FADE_IN = 2,
        STATE_WAIT_FADE_IN = 3,
        STATE_PLACING = 4,
        STATE_PLACED = 5,
        STATE_FINISH_FADE_OUT = 6,
        STATE_UNLOAD = 7,
        STATE_FINISH_FADE_IN = 8,
        STATE_EQUIP = 9,
        STATE_DONE = 10,
    };

    explicit MenuInventionMiniGame(const char* name);
    ~MenuInventionMiniGame() override;

    // The piece count of the invention's record, clamped to 1 .. 3; 0 when
    // there is no record or it has no pieces.
    static int readPieceCount(const char* name);

    void updateTask() override;
    void init(const char* effectPath);
    void loadMenuItems(const char* effectPath);
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress press, int controller) override;
    MenuTaskResult handleStickMove(StickDirection direction, int controller) override;
    bool readyToTransition() override { return m_gameState == STATE_DONE; }
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;

    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;

    void objectRotationUpdate();
    int visibleFaceIndex() const;
    // Whether the current piece may be placed on the face in view.
    bool currentFaceMatches() const;

    int getGameState() const { return m_gameState; }
    int getPieceCount() const { return m_pieceCount; }
    int getCurrentPiece() const { return m_currentPiece; }
    int getFace(int piece) const { return piece >= 0 && piece < kMaxPieces ? m_faces[piece] : -1; }
    bool isRotating() const { return m_rotating != 0; }
    float getTargetUD() const { return m_targetUD; }
    float getTargetLR() const { return m_targetLR; }
    MenuItem* getItem() const { return m_item; }
    const char* getInventionName() const { return m_name; }
    const char* getResourceFileName() const { return m_fileName.c_str(); }
    const char* getEquippedName() const { return m_equippedName; }
    const MenuCacheFile& getFile() const { return m_file; }
    mud::EffectHandle& getCenterEffect() { return m_centerEffect; }
    mud::EffectHandle& getPieceEffect(int i) { return m_pieceEffects[i]; }

private:
    using MenuTask::init;
    using MenuTask::loadMenuItems;
    void runState();
    void startEffects();
    void placePiece();
    static bool inputIgnored();

    MenuItem* m_item = nullptr;
    mud::EffectHandle m_centerEffect;
    mud::EffectHandle m_pieceEffects[kMaxPieces];
    int m_pieceCount = 0;
    int m_currentPiece = 0;
    int m_rotating = 0;
    int m_fast = 0;
    int m_faces[kMaxPieces] = {-1, -1, -1};
    int m_gameState = STATE_FADE_OUT;
    char m_name[kNameSize];
    char m_equippedName[kNameSize];
    bent::FString<260> m_fileName;
    float m_targetUD = 0.0f;
    float m_targetLR = 0.0f;
    MenuCacheFile m_file;
};

// Starts a named effect into a handle with its origin at a point, in the
// cell, with the driver, no flags, on the menu scheduler in bucket 9;
// nothing for an empty path.
void startEffect(mud::EffectHandle* handle, const char* path, twig::CellID cell,
                 const bent::Vec3f& at, mud::EffectDriver* driver);

// The minigame of the named invention, or null when the table
// "inventionminigame" has no record of that name with pieces.
MenuTask* createInventionMiniGame(const char* name);

}  // namespace game
