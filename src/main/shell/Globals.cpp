/*
 * Holds the game-wide values, such as health and saved values, in one shared object, and records
 * where the children stand so that a checkpoint can be saved and restored. PlayerPosnRecord takes
 * the active child and a partner from the squad; CheckPointRecord adds a locator name and checks
 * everything it reads. The write and read functions mirror each other field by field, so a change
 * to one needs the same change in the other.
 */
#include "main/shell/Globals.h"

#include <cmath>
#include <cstring>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/nav/Mesh.h"
#include "main/player/SquadController.h"
#include "main/ui/InGame_HUD.h"

namespace game {

Globals globals;

namespace {

constexpr float kDefaultFullHealth = 100.0f;

// Without a critter only the cell and navigation index are marked as none; position and
// orientation keep their old values. pending is not touched in either case.
void recordChild(TandrelTeleportSignal& signal, Critter* critter) {
    if (critter == nullptr) {
        signal.cell = twig::CellID{TandrelTeleportSignal::NONE};
        signal.navCell = -1;
        return;
    }
    signal.position = critter->getPos();
    signal.orientation = critter->getOrient();
    signal.cell = critter->getCellId();
    int index = nav::Mesh::indexOf(critter->findCurrentNavCell());
    // An index that does not fit is stored as none: a plain cast would turn 40000 into -25536.
    signal.navCell = index >= 0 && index <= 0x7FFF ? static_cast<int16_t>(index) : int16_t(-1);
}

bool validChild(uint8_t index) { return index <= 3 || index == Globals::NO_CHILD; }

// How much is checked depends on what is loaded. Finite numbers and the lower limit of navCell are
// always required, while an unknown cell or a too large navCell is refused only when there is
// level data to compare with.
bool validSignal(const TandrelTeleportSignal& s) {
    const float values[] = {s.position.x,    s.position.y,    s.position.z,   s.orientation.x,
                            s.orientation.y, s.orientation.z, s.orientation.w};
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    // Cells and navigation cells can only be checked against a loaded level.
    if (s.cell.id != TandrelTeleportSignal::NONE && mud::g_sim != nullptr &&
        mud::g_sim->renderer != nullptr && mud::g_sim->renderer->cellPortalGraph != nullptr &&
        mud::g_sim->getCell(static_cast<int>(s.cell.id)) == nullptr) {
        return false;
    }
    if (s.navCell < -1 || (s.navCell >= 0 && nav::Mesh::s_data != nullptr &&
                           s.navCell >= nav::Mesh::getCellCount())) {
        return false;
    }
    return true;
}

}  // namespace

void writeTandrelTeleportSignal(TandrelTeleportSignal& signal, bent::BitPacker* packer) {
    packer->writeFloat(signal.position.x);
    packer->writeFloat(signal.position.y);
    packer->writeFloat(signal.position.z);
    packer->writeFloat(signal.orientation.x);
    packer->writeFloat(signal.orientation.y);
    packer->writeFloat(signal.orientation.z);
    packer->writeFloat(signal.orientation.w);
    packer->writeU16(signal.cell.id);
    // Goes out as an unsigned word and is cast back on reading, so -1 travels as 65535 and returns
    // as -1.
    packer->writeU16(static_cast<uint16_t>(signal.navCell));
    // Only one bit is kept, so any nonzero pending value comes back as 1.
    packer->writeBit(signal.pending != 0);
}

void readTandrelTeleportSignal(TandrelTeleportSignal& signal, bent::BitUnpacker* unpacker) {
    signal.position.x = unpacker->readFloat();
    signal.position.y = unpacker->readFloat();
    signal.position.z = unpacker->readFloat();
    signal.orientation.x = unpacker->readFloat();
    signal.orientation.y = unpacker->readFloat();
    signal.orientation.z = unpacker->readFloat();
    signal.orientation.w = unpacker->readFloat();
    signal.cell.id = unpacker->readU16();
    signal.navCell = static_cast<int16_t>(unpacker->readU16());
    signal.pending = unpacker->readBit() ? 1 : 0;
}

Globals::PlayerPosnRecord::PlayerPosnRecord() : activeIndex(NO_CHILD), partnerIndex(NO_CHILD) {}

// All the tests that can fail come before the first write, so a false result leaves the earlier
// record as it was.
bool Globals::PlayerPosnRecord::set() {
    SquadController* squad = SquadController::getController();
    if (squad == nullptr) return false;
    const int active = squad->getActiveIndex();
    if (!squad->isPlayerValid(active)) return false;
    // Only children 1 and 2 are partners of each other. With 0 or 3 active, or with the other one
    // not valid, the second signal is recorded as empty.
    int partner = active == 1 ? 2 : active == 2 ? 1 : NO_CHILD;
    if (partner != NO_CHILD && !squad->isPlayerValid(partner)) partner = NO_CHILD;

    activeIndex = static_cast<uint8_t>(active);
    partnerIndex = static_cast<uint8_t>(partner);
    recordChild(signals[0], squad->getPlayer(active));
    recordChild(signals[1], partner != NO_CHILD ? squad->getPlayer(partner) : nullptr);
    return true;
}

// partnerIndex and signals[0] are left as they are; CheckPointRecord::read resets them itself
// before it calls clear.
void Globals::PlayerPosnRecord::clear() {
    activeIndex = NO_CHILD;
    signals[1].cell = twig::CellID{TandrelTeleportSignal::NONE};
    signals[1].navCell = -1;
}

void Globals::PlayerPosnRecord::write(bent::BitPacker* packer) {
    if (packer == nullptr) return;
    packer->writeU8(activeIndex);
    packer->writeU8(partnerIndex);
    writeTandrelTeleportSignal(signals[0], packer);
    writeTandrelTeleportSignal(signals[1], packer);
}

void Globals::PlayerPosnRecord::read(bent::BitUnpacker* unpacker) {
    if (unpacker == nullptr) return;
    activeIndex = unpacker->readU8();
    partnerIndex = unpacker->readU8();
    readTandrelTeleportSignal(signals[0], unpacker);
    readTandrelTeleportSignal(signals[1], unpacker);
}

Globals::CheckPointRecord::CheckPointRecord() : locator{} {}

bool Globals::CheckPointRecord::set(const char* locatorName) {
    // Comes first, so that a failed recording also keeps the old locator and the name still
    // matches the positions.
    if (!PlayerPosnRecord::set()) return false;
    // A null name is stored as an empty one and a long one is cut. strncpy fills the rest with
    // zeros, so no part of an earlier name remains after it.
    std::strncpy(locator, locatorName != nullptr ? locatorName : "", sizeof locator - 1);
    locator[sizeof locator - 1] = '\0';
    return true;
}

void Globals::CheckPointRecord::clear() {
    PlayerPosnRecord::clear();
    locator[0] = '\0';
}

void Globals::CheckPointRecord::write(bent::BitPacker* packer) {
    if (packer == nullptr) return;
    PlayerPosnRecord::write(packer);
    // The whole array is written whatever the length of the name, which keeps the stream's layout
    // fixed for read.
    packer->writeBytes(locator, sizeof locator);
}

void Globals::CheckPointRecord::read(bent::BitUnpacker* unpacker) {
    if (unpacker == nullptr) return;
    PlayerPosnRecord::read(unpacker);
    std::memset(locator, 0, sizeof locator);
    unpacker->readBytes(locator, sizeof locator);
    if (!isValid()) {
        // Not trusted: keep no checkpoint rather than one that points nowhere.
        signals[0] = TandrelTeleportSignal();
        signals[1] = TandrelTeleportSignal();
        partnerIndex = NO_CHILD;
        clear();
    }
}

bool Globals::CheckPointRecord::isValid() const {
    if (!validChild(activeIndex) || !validChild(partnerIndex)) return false;
    // A name without a terminator inside the array would let string functions run past its end.
    if (std::memchr(locator, '\0', sizeof locator) == nullptr) return false;
    return validSignal(signals[0]) && validSignal(signals[1]);
}

Globals::Globals()
    : dataRoot("d:\\"),
      playerName(nullptr),
      startLevel(nullptr),
      startLocator(nullptr),
      savedValues{},
      restartLocator{},
      maxHealth(10.0f),
      health(10.0f),
      cells{},
      firstPersonCamera(0),
      ammoCount(0),
      ammoName{} {}

// Replaces the constructor's 10 with the configured full health. A value of zero or below falls
// back to 100, so maxHealth stays usable as the upper limit in setGroupHealth.
void Globals::init() {
    mud::ConfigTable table;
    float full = table.getFloat("FULL_HEALTH", kDefaultFullHealth);
    if (full <= 0.0f) full = kDefaultFullHealth;
    maxHealth = full;
    health = full;
    for (int& v : savedValues) v = 0;
}

// Keeps health between 0 and maxHealth: with a maximum of 100, 130 becomes 100 and -5 becomes 0.
// The hearts are updated after the new value is stored, and only if there is a HUD.
void Globals::setGroupHealth(float value) {
    if (!(value >= 0.0f)) value = 0.0f;  // also NaN
    health = value < maxHealth ? value : maxHealth;
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->updateHearts();
}

}  // namespace game
