/*
 * Holds what the leech game shares: the places a leech may start from, the aunt's health with its
 * meter, the heads-up item and the one voice line playing. A single instance is built by make and
 * removed by clean. Bites come in through biteAunt, which lowers the health and picks a line,
 * while playTYRandVO fills quiet moments. The choosing functions take their draw or round as
 * arguments and leave the members alone.
 */
#include "main/minigames/LeechMissionController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/Critter.h"
#include "main/minigames/Aunt_LeechGame_Mission.h"
#include "main/minigames/LeechGameHud.h"
#include "main/minigames/MiniGameMeter.h"
#include "main/shell/Globals.h"

namespace game {

LeechMissionController* LeechMissionController::lmcontroller = nullptr;

namespace {

constexpr unsigned kVoiceChannel = 1;
const bent::Vec3f kOrigin(0.0f, 0.0f, 0.0f);

// Indexed directly by line number in lineResource, so the order here must match the line
// constants.
const char* const kLines[] = {
    "loc/dialog/english/yse_tyingame_14", "loc/dialog/english/yse_tyingame_16",
    "loc/dialog/english/yse_tyingame_18", "loc/dialog/english/yse_tyingame_26",
    "loc/dialog/english/yse_tyingame_20", "loc/dialog/english/yse_tyingame_22",
    "loc/dialog/english/yse_tyingame_24"};

mud::TransformNode* transformNode(const char* name) {
    mud::Sim* sim = mud::g_sim;
    mud::Node* n = sim != nullptr ? sim->getNodeByName(name) : nullptr;
    return n != nullptr ? n->isTransformNode() : nullptr;
}

twig::CellID hudCell() {
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = globals.cells[Globals::HUD_CELL];
    return sim != nullptr && cell != nullptr ? sim->getCellID(cell) : twig::CellID::INVALID;
}

}  // namespace

// The spots, target and health are read only when the instance is built; a new reading needs clean
// first.
LeechMissionController* LeechMissionController::make() {
    if (lmcontroller == nullptr) lmcontroller = new LeechMissionController();
    return lmcontroller;
}

void LeechMissionController::clean() {
    delete lmcontroller;
    lmcontroller = nullptr;
}

LeechMissionController::LeechMissionController() {
    if (mud::TransformNode* t = transformNode("leech_target"))
        target = t->getWorldTransform().getRow(3);
    for (int i = 0; i < kMaxSpots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "jumpspot_%d", i);
        mud::Sim* sim = mud::g_sim;
        mud::Node* n = sim != nullptr ? sim->getNodeByName(name) : nullptr;
        // The first missing name ends the search: with jumpspot_0, 1 and 3, only two spots are
        // found. A node that is no transform is merely skipped, so an index in the lists can
        // differ from the number in the name.
        if (n == nullptr) break;
        mud::TransformNode* t = n->isTransformNode();
        if (t == nullptr) continue;
        const bent::Mat4f& m = t->getWorldTransform();
        bent::Quat4f q;
        q.setFromMatrix(m);
        // Both lists grow together, because pickStartPoint uses one index for the two.
        jumpSpotPositions.push_back(m.getRow(3));
        jumpSpotOrientations.push_back(q);
    }
    mud::ConfigTable table(kTable);
    // At least 1, so biteAunt never divides by a zero auntMaxHealth.
    auntHealth = std::max(1.0f, table.getFloat("aunt_health", 5.0f, -1.0e6f, 1.0e6f));
    auntMaxHealth = auntHealth;
    const twig::CellID cell = hudCell();
    gameItem = new LeechGameHud(LeechGameHud::kPath, cell, true, true);
    gameItem->load(MENUITEM_FLY_PLUS, kOrigin);
    auntMeter = minigamemeter::make(kMeterPath);
    if (auntMeter != nullptr) auntMeter->updateHealth(100.0f, false);
}

LeechMissionController::~LeechMissionController() {
    delete gameItem;
    minigamemeter::kill(auntMeter);
    if (voice != nullptr) {
        voice->stop();
        voice->release();
    }
}

int LeechMissionController::completedRound() {
    const float r = mud::GameStateVar("completed_round").get();
    // A value that is not finite or is too large counts as round 0, which keeps the cast within
    // int.
    return std::isfinite(r) && std::fabs(r) < 1.0e6f ? static_cast<int>(r) : 0;
}

int LeechMissionController::pickSpotIndex(int round, int count) {
    if (count <= 0) return -1;
    int i;
    if (round == 0) {
        i = bent::irand(0, 2);
    } else if (round == 1) {
        i = bent::irand(0, 4);
    } else {
        // Drawing the lower bound first favours the higher spots. This branch serves each round
        // other than 0 and 1.
        const int low = bent::irand(0, 3);
        i = bent::irand(low, 6);
    }
    // The draws assume a full set of spots. With only 3, a draw of 4 becomes index 2.
    return std::min(std::max(i, 0), count - 1);
}

// Avoids repeating BITE_0 or BITE_1: draw 0 after BITE_0 gives BITE_1. BITE_2 may come twice
// running.
int LeechMissionController::chooseBiteLine(int draw, int previous) {
    if (draw == 0) return previous == BITE_0 ? BITE_1 : BITE_0;
    if (draw == 1) return previous == BITE_1 ? BITE_2 : BITE_1;
    return BITE_2;
}

// Can choose silence. In round 0 only draw 2 speaks; in round 2 all three draws have a line.
int LeechMissionController::chooseIdleLine(int draw, int round) {
    if (draw == 1) return round != 0 ? IDLE_A : NO_LINE;
    if (draw == 2) return IDLE_B;
    return round == 2 ? IDLE_C : NO_LINE;
}

const char* LeechMissionController::lineResource(int line) {
    return line >= BITE_0 && line < NO_LINE ? kLines[line] : nullptr;
}

// False means the leech was not moved, for want of a leech or of any spot.
bool LeechMissionController::pickStartPoint(Critter* leech) {
    if (leech == nullptr) return false;
    const int i = pickSpotIndex(completedRound(), static_cast<int>(jumpSpotPositions.size()));
    if (i < 0) return false;
    leech->warp(jumpSpotPositions[static_cast<size_t>(i)],
                jumpSpotOrientations[static_cast<size_t>(i)], leech->getThingCell());
    return true;
}

void LeechMissionController::releaseVoice() {
    if (voice == nullptr) return;
    if (voice->isPlaying()) voice->stop();
    voice->release();
    voice = nullptr;
}

void LeechMissionController::playLine(int line) {
    const char* name = lineResource(line);
    twig::SoundDataResource* data =
        name != nullptr ? mud::findResource<twig::SoundDataResource>(name) : nullptr;
    // Checked before the old voice is released, so a missing sound leaves the current line playing
    // and lastLine unchanged.
    if (data == nullptr) return;
    releaseVoice();
    voice = mud::Sound::make(data, kVoiceChannel, nullptr);
    if (voice == nullptr) return;
    voice->play();
    lastLine = line;
}

void LeechMissionController::biteAunt() {
    // While hurtDelay runs, further bites are ignored, so one contact held over several ticks
    // costs one point.
    if (aunt == nullptr || aunt->hurtDelay != 0) return;
    aunt->hurtDelay = kHurtDelay;
    aunt->state = Aunt_LeechGame_Mission::CAUGHT;
    if (auntHealth <= 0.0f) return;
    auntHealth -= 1.0f;
    // The meter takes a percentage: with 5 points, the first bite leaves 4 and shows 80.
    if (auntMeter != nullptr) auntMeter->updateHealth(auntHealth * 100.0f / auntMaxHealth, true);
    // A bite cuts off the line being spoken even if playLine then finds no sound for the new one.
    if (voice != nullptr && voice->isPlaying()) releaseVoice();
    int line = FINAL_BITE;
    if (auntHealth > 0.0f) {
        line = chooseBiteLine(static_cast<int>(bent::irand(3u)), previousBiteLine);
        previousBiteLine = line;
    }
    playLine(line);
}

void LeechMissionController::playTYRandVO() {
    // Unlike a bite, idle talk never interrupts a line.
    if (voice != nullptr && voice->isPlaying()) return;
    const int round = completedRound();
    const int line = chooseIdleLine(static_cast<int>(bent::irand(3u)), round);
    if (line != NO_LINE) playLine(line);
}

void LeechMissionController::updateAuntHealthBar() {
    if (auntMeter != nullptr) auntMeter->update();
}

}  // namespace game
