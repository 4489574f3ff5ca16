#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "main/services/TandrelTeleportSignal.h"

namespace bent {
class BitPacker;
class BitUnpacker;
}  // namespace bent

namespace mud {
class Cell;
}

namespace game {

void writeTandrelTeleportSignal(TandrelTeleportSignal& signal, bent::BitPacker* packer);
void readTandrelTeleportSignal(TandrelTeleportSignal& signal, bent::BitUnpacker* unpacker);

// The one global record of the running game.
class Globals {
public:
    static constexpr uint8_t NO_CHILD = 255;

    // Where the active child and its partner stand.
    struct PlayerPosnRecord {
        PlayerPosnRecord();
        // Records the squad; false when the child under control is not valid.
        bool set();
        void clear();
        void write(bent::BitPacker* packer);
        void read(bent::BitUnpacker* unpacker);

        TandrelTeleportSignal signals[2];  // the active child's, then the partner's
        uint8_t activeIndex;
        uint8_t partnerIndex;
    };

    // The squad's place at the last checkpoint and the checkpoint's locator.
    // Saved packed into every save slot (PACKED_SIZE bytes).
    struct CheckPointRecord : PlayerPosnRecord {
        static constexpr int PACKED_SIZE = 131;

        CheckPointRecord();
        bool set(const char* locatorName);
        void clear();
        void write(bent::BitPacker* packer);
        // A record that cannot be one the game wrote (child indices, cells
        // or navigation cells out of range, positions or orientations not
        // finite, a locator without its end) is cleared.
        void read(bent::BitUnpacker* unpacker);
        bool isValid() const;

        char locator[64];
    };

    Globals();

    // Maximum and health from the script global FULL_HEALTH (a finite
    // positive number, else 100); the saved values 0.
    void init();
    // Clamped to [0, maximum]; the heads-up display's hearts follow.
    void setGroupHealth(float health);
    float getGroupHealth() const { return health; }

    const char* dataRoot;
    const char* playerName;
    const char* startLevel;
    const char* startLocator;
    int savedValues[5];
    char restartLocator[LevelSwitchRequest::kNameSize];
    float maxHealth;
    float health;
    // The special cells the heads-up display and the menus draw into.
    enum { HUD_CELL = 0, MENU_CELL = 1 };
    mud::Cell* cells[2];
    int firstPersonCamera;
    int ammoCount;
    char ammoName[30];
    CheckPointRecord checkPoint;
};

extern Globals globals;

}  // namespace game
