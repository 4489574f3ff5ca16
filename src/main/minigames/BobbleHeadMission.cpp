/*
 * Runs the shooter as numbered states, one step per update. State 0 idles and opens the game for a
 * shot, 1 waits for a press and reads the score, 2, 3 and 5 play a hit through to the next round,
 * and 4 and 6 play a miss and go back to 0. The game's transition flag keeps state 1 from firing,
 * and the pad is acknowledged at the end of each update that has a shooter.
 */
#include "main/minigames/BobbleHeadMission.h"

#include <algorithm>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/AIBase.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/minigames/BobbleHeadGame.h"

namespace game {

namespace {

constexpr unsigned kVoiceBus = 1;

const char* const kHitLines[BobbleHeadMission::kLines] = {
    "loc/dialog/english/tob_tobrekingame_200", "loc/dialog/english/tob_tobrekingame_202",
    "loc/dialog/english/tob_tobrekingame_204"};
const char* const kMissLines[BobbleHeadMission::kLines] = {
    "loc/dialog/english/tob_tobrekingame_194", "loc/dialog/english/tob_tobrekingame_196",
    "loc/dialog/english/tob_tobrekingame_198"};

// A held button counts once: after acknowledgement its flag keeps it from being fresh. The index
// is checked first because it subscripts both arrays.
bool fresh(const bent::ControllerState* pad, uint8_t b) {
    return b < bent::kControllerButtonCount && pad->buttons[b] > 0.0f && pad->acknowledged[b] == 0;
}

// Three rounds share each name: 0 to 2 take a, 3 to 5 take b, 6 to 8 take c. Round 4, for
// instance, makes hitClip() answer "fire_hit_2".
const char* byRound(int round, const char* a, const char* b, const char* c) {
    if (round < 0) return nullptr;
    if (round <= 2) return a;
    if (round <= 5) return b;
    if (round <= 8) return c;
    return nullptr;
}

}  // namespace

BobbleHeadMission::BobbleHeadMission() {
    for (int i = 0; i < kLines; ++i) {
        hitLines[i] = mud::findResource<twig::SoundDataResource>(kHitLines[i]);
        missLines[i] = mud::findResource<twig::SoundDataResource>(kMissLines[i]);
    }
}

bool BobbleHeadMission::firePressed(const bent::ControllerState* pad) {
    if (pad == nullptr) return false;
    return fresh(pad, BUTTON_ATTACK) || fresh(pad, BUTTON_SWITCH_PLAYERS) ||
           fresh(pad, BUTTON_JUMP) || fresh(pad, BUTTON_ACTION);
}

const char* BobbleHeadMission::hitClip(int round) {
    return byRound(round, "fire_hit", "fire_hit_2", "fire_hit_3");
}

const char* BobbleHeadMission::recoilClip(int round) {
    return byRound(round, "fire_hit_recoil", "fire_hit_recoil_2", "fire_hit_recoil_3");
}

// The hit and miss lists share voiceIndex, which moves only when a line is played, so a shot
// without a line doesn't skip one. From the starting 0 the first line heard is index 1. Odds of 3
// give a line to about one shot in three.
void BobbleHeadMission::tryLine(twig::SoundDataResource* const* lines, unsigned odds) {
    const int next = (voiceIndex + 1) % kLines;
    if (lines[next] == nullptr || bent::irand(odds) != 0) return;
    mud::Sound::playAndRelease(lines[next], kVoiceBus, nullptr, bent::Vec3f());
    voiceIndex = next;
}

void BobbleHeadMission::startHitEffect() {
    Critter* c = getCritter();
    bent::Mat4f at;
    if (!getAttachmentXform(c, "elfhead", &at)) c->getWorldMatrix(&at);
    twig::CellSet cells;
    if (c->getThingCell() != nullptr) cells.add(c->getCellId());
    mud::EffectHandle once;
    once.init(kHitEffect, cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &at, -1);
    once.uninit();
}

bent::DispatchResult BobbleHeadMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    BobbleHeadGame* game = BobbleHeadGame::active();
    bent::ControllerState* pad = getGameController();
    switch (state) {
        case 0:
            if (game != nullptr) game->setTransition(false);
            dispatch->setAnim("idle", AIBase::kLoopAnim);
            state = 1;
            break;
        case 1:
            if (firePressed(pad) && game != nullptr && !game->isTransition()) {
                // A score of exactly 0 is a hit. Anything else is a miss, and the clamp to -1 to 1
                // keeps the blend weight of state 4 between 0 and 1.
                missAmount = std::min(1.0f, std::max(-1.0f, game->getScore()));
                if (missAmount == 0.0f) {
                    game->hit(true);
                    state = 2;
                    game->setTransition(true);
                    tryLine(hitLines, 3);
                } else {
                    state = 4;
                    tryLine(missLines, 5);
                    game->hit(false);
                }
            }
            break;
        case 2: {
            const char* clip = hitClip(game != nullptr ? game->getRound() : 0);
            if (clip != nullptr) dispatch->setAnim(clip, AIBase::kOnceAnim);
            state = 3;
            break;
        }
        // The target effect waits for the fire clip to end, and the recoil starts in the same
        // step.
        case 3:
            if (dispatch->animFinished()) {
                startHitEffect();
                const char* clip = recoilClip(game != nullptr ? game->getRound() : 0);
                if (clip != nullptr) dispatch->setAnim(clip, AIBase::kOnceAnim);
                state = 5;
            }
            break;
        case 4: {
            if (game != nullptr) game->setTransition(true);
            dispatch->setAnim(missAmount < 0.0f ? "fire_miss_1" : "fire_miss_3", AIBase::kOnceAnim);
            dispatch->setAnim("fire_miss_2", mud::ANIM_RESTART | mud::ANIM_LAYER);
            // One minus the size of the miss: -0.25 gives 0.75 and 1 gives 0, so a near miss
            // weighs more than a wide one.
            const float w = missAmount < 0.0f ? missAmount + 1.0f : 1.0f - missAmount;
            if (c->body != nullptr) c->body->setAnimBlendWeight(w, c->animResource);
            state = 6;
            break;
        }
        // The next round starts only once the recoil has played out; state 0 then brings back the
        // idle clip.
        case 5:
            if (dispatch->animFinished()) {
                if (game != nullptr) {
                    game->setTransition(false);
                    game->newLevel();
                }
                state = 0;
            }
            break;
        case 6:
            if (dispatch->animFinished()) state = 0;
            break;
        default:
            break;
    }
    // Done in every state, so a press made during a clip is used up and can't fire a shot later.
    // It must come after the switch, or state 1 would find no fresh press.
    if (pad != nullptr) pad->acknowledgeAll();
    return bent::DISPATCH_YIELD;
}

void bobblehead_Mission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    dispatch->push(new BobbleHeadMission());
}

}  // namespace game
