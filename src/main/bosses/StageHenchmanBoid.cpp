/*
 * Moves the stage henchmen as boids. Each tick update leads to boidStep, where the subclass works
 * out its movement and animation before the dispatch moves the critter: dancers and runners keep
 * going, while scarpers head for a target and are destroyed there. Damage arrives through
 * henchmanMessageHandler as an exception on the current thread; handleException merely sets hurt,
 * and pickAnim later plays the reaction and clears the flag. The setup functions parse script
 * words, push the mission and, on "ouch", put a pose on top of it.
 */
#include "main/bosses/StageHenchmanBoid.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StageHealthPickups.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979f;

bool isGruskWed(const Critter* c) {
    return c != nullptr && c->species != nullptr && c->species->name == "grusk_wed";
}

// Called just before a hurt animation is set, so that the reaction cuts in at once instead of
// blending.
void snapCrossfade(Critter* c) {
    if (c != nullptr && c->body != nullptr) c->body->crossfadeTime = 0.0f;
}

}  // namespace

int registryAnim(const char* name) { return critteranim::findOrAdd(name, -1, 0); }

// Splits at any run of whitespace; null or blank arguments give an empty list, so the setup loops
// simply do not run.
std::vector<std::string> splitMissionWords(const char* args) {
    std::vector<std::string> words;
    if (args == nullptr) return words;
    std::istringstream in(args);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Height is dropped. A null locator gives the origin, which looks like a real point, so callers
// must test for null first.
bent::Vec2f locatorGroundPos(const mud::LocatorNode* locator) {
    if (locator == nullptr) return {0.0f, 0.0f};
    const bent::Vec3f p = locator->getWorldPosition();
    return {p.x, p.y};
}

// A node that exists but is not a locator also gives null.
mud::LocatorNode* findStageLocator(const char* name) {
    if (name == nullptr || name[0] == '\0' || mud::g_sim == nullptr) return nullptr;
    mud::Node* n = mud::g_sim->getShapeNodeByName(name);
    return n != nullptr ? n->isLocatorNode() : nullptr;
}

StageHenchmanBoid::StageHenchmanBoid(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : AIBoidControl(d, path, control) {
    Critter* c = boidCritter();
    if (c == nullptr) return;
    // A critter that already has a navigation path keeps it.
    if (c->navPath == nullptr) {
        c->enableNavigation(kNavMask);
        c->findCurrentNavCell();
    }
    // Starting from the critter's own facing keeps the first step from snapping it round.
    setHeading(mud::coords::heading(c->getOrient()));
}

float StageHenchmanBoid::seconds() const { return kitFrameSeconds(dispatch); }

float StageHenchmanBoid::getIdealSpeed() const {
    const Critter* c = boidCritter();
    return c != nullptr && c->species != nullptr ? c->species->runSpeed : 0.0f;
}

bent::Quat4f StageHenchmanBoid::calcOrient() { return mud::coords::orient(heading, 0.0f, 0.0f); }

// Movement must come first: pickAnimRate reads speed, and the move below reads heading and
// velocity. The vertical part is passed as 0.
bent::DispatchResult StageHenchmanBoid::boidStep() {
    calculateRunMovenent();
    pickAnim();
    const bent::Quat4f q = calcOrient();
    dispatch->tryMoveGravity(q, bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult StageHenchmanBoid::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // One-time work, held back until the mission first updates instead of being done in the
    // constructor.
    if (state == 0) {
        dispatch->killOtherThreads();
        c->attachThing("certificate", nullptr);
        state = 1;
    }
    return boidStep();
}

// Records who was hit for the scripts, whatever the exception's name. A second hit during the
// reaction only sets hurt again; pickAnim does not restart a clip already playing.
bool StageHenchmanBoid::handleException(const char*) {
    if (const Critter* c = getCritter()) setFinaleResult(c->uniqueId);
    hurt = 1;
    return true;
}

bent::Vec2f StageHenchmanBoid::avoidOtherHenchmen() const {
    bent::Vec2f sum(0.0f, 0.0f);
    for (const StageHenchmanBoid* b = head(); b != nullptr; b = b->next())
        sum = sum + avoidThing(b->getCritter());
    return sum;
}

// Walks the same list as avoidOtherHenchmen but gathers heading pushes, the form the runner's
// steering takes; the scarper uses the vector sum.
HeadingPush StageHenchmanBoid::steerFromOtherHenchmen() const {
    HeadingPush push{0.0f, 0.0f};
    for (const StageHenchmanBoid* b = head(); b != nullptr; b = b->next())
        push.compile(steerFromThing(b->getCritter()));
    return push;
}

void StageHenchmanBoid::pickAnimRate(bool dance) {
    const Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return;
    const float runAnim = c->species->runAnimSpeed;
    // A species without its own dance value falls back to its run value. The result is multiplied
    // by the critter's scale before the rate is worked out.
    const float base = dance ? c->species->config.getFloat("danceAnimSpeed", runAnim) : runAnim;
    dispatch->setAnimRate(animRateFor(speed, base * c->scale));
}

float StageHenchmanDance::getIdealSpeed() const {
    const Critter* c = boidCritter();
    if (c == nullptr || c->species == nullptr) return 0.0f;
    return c->species->config.getFloat("danceSpeed", c->species->runSpeed, 0.0f, 1.0e4f);
}

// A hurt passes through here over several ticks: the first starts the reaction clip, later ones
// wait for it, and the one that finds it finished clears hurt and goes on to the run animation. A
// species with neither reaction clip clears hurt at once, so it cannot get stuck.
void StageHenchmanDance::pickAnim() {
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return;
    if (hurt != 0) {
        int want = c->species->findAnim("wed_ouch_run");
        const bool wed = want >= 0;
        if (!wed) want = c->species->findAnim("ouch_run");
        if (want < 0) {
            hurt = 0;
        } else if (c->animId != want) {
            snapCrossfade(c);
            dispatch->setAnim(want, AIBase::kOnceAnim);
            // Reached only on the tick that switches to the reaction, so the villain's line is cut
            // once per reaction.
            if (isGruskWed(c)) stopGruskEmote();
        } else if (dispatch->animFinished()) {
            hurt = 0;
        }
        if (hurt != 0) {
            pickAnimRate(wed);
            return;
        }
    }
    int want = c->species->findAnim("wed_run");
    const bool wed = want >= 0;
    if (!wed) want = registryAnim("run");
    // Set only on a change, so a loop already running is left alone.
    if (c->animId != want) dispatch->setAnim(want, AIBase::kLoopAnim);
    pickAnimRate(wed);
}

StageHenchmanRun::StageHenchmanRun(AIDispatch* d, mud::AIPath* path, HenchmenControl* control)
    : StageHenchmanDance(d, path, control), meanderHeading(heading) {}

// The goal heading persists between calls and drifts as a random walk, while the turn toward it is
// given half the maximum turn as its limit. With getMaxTurn() at 0.2, half is 0.1 and the goal
// shifts by up to 0.4 either way. A zero, NaN or infinite limit keeps the present heading.
float StageHenchmanRun::calculateMeander() {
    const float half = getMaxTurn() * 0.5f;
    if (!(half > 0.0f) || !std::isfinite(half)) return heading;
    meanderHeading = wrapHeading(meanderHeading + bent::rrand(-4.0f * half, 4.0f * half));
    return calcTurnToHeading(heading, meanderHeading, half);
}

void StageHenchmanRun::calculateRunMovenent() {
    HeadingPush total{0.0f, 0.0f};
    total.compile(steerFromTerritoryEdge());
    total.compile(steerFromOtherHenchmen());
    total.compile(steerFromWalls());
    total.compile(steerMeander());
    calculateMovement(total);
}

StageHenchmanScarper::StageHenchmanScarper(AIDispatch* d, mud::AIPath* path,
                                           HenchmenControl* control, float scale, bool drop)
    : StageHenchmanBoid(d, path, control), speedScale(scale), dropPickup(drop ? 1 : 0) {
    // The target begins at the critter's own position, which update counts as arrived.
    // chooseTargetPosn must therefore run before the first update, or the critter is destroyed
    // immediately.
    if (const Critter* c = boidCritter()) target = bent::Vec2f(c->position.x, c->position.y);
}

// Picks the nearer of two locators by squared ground distance: at 5 and 3 units, 25 > 9 selects b,
// and a tie keeps a. Without a locator the territory centre serves, and without a territory the
// critter's own position, which ends the mission on its first update.
void StageHenchmanScarper::chooseTargetPosn(AIDispatch* d, mud::LocatorNode* a,
                                            mud::LocatorNode* b) {
    const Critter* c = d != nullptr ? d->getCritter() : boidCritter();
    if (a == nullptr) {
        if (territoryRadius > 0.0f)
            target = bent::Vec2f(territoryCentre.x, territoryCentre.y);
        else if (c != nullptr)
            target = bent::Vec2f(c->position.x, c->position.y);
        return;
    }
    target = locatorGroundPos(a);
    if (b == nullptr || c == nullptr) return;
    const bent::Vec2f pb = locatorGroundPos(b);
    const bent::Vec2f me(c->position.x, c->position.y);
    const bent::Vec2f da = target - me;
    const bent::Vec2f db = pb - me;
    if (da.x * da.x + da.y * da.y > db.x * db.x + db.y * db.y) target = pb;
}

bent::DispatchResult StageHenchmanScarper::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (state == 0) {
        dispatch->killOtherThreads();
        state = 1;
    }
    const float dx = c->position.x - target.x;
    const float dy = c->position.y - target.y;
    // Arrival means within half a unit, compared squared: offsets of 0.3 and 0.3 give 0.18 and
    // count. The time limit removes a critter that never gets there, wherever it stands.
    if (dx * dx + dy * dy < 0.25f || flightTime > kMaxFlightSeconds) {
        c->destroyThing();
        return bent::DISPATCH_POP;
    }
    flightTime += seconds();
    return boidStep();
}

// Unlike the base version this leaves "finale_r1_result" untouched.
bool StageHenchmanScarper::handleException(const char*) {
    hurt = 1;
    return true;
}

void StageHenchmanScarper::calculateRunMovenent() {
    calculateMovement(cruise() + avoidWalls() + avoidOtherHenchmen() + headForPoint(target));
}

// Here the run animation resumes on the same tick that the reaction ends, because hurt is tested
// again after the first block.
void StageHenchmanScarper::pickAnim() {
    Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return;
    if (hurt != 0) {
        const int want = c->species->findAnim("ouch_run");
        if (want < 0) {
            hurt = 0;
        } else if (c->animId != want) {
            snapCrossfade(c);
            dispatch->setAnim(want, AIBase::kOnceAnim);
            // At most one drop per scarper. The flag is cleared even when the pickup limit refuses
            // the item, and a species without "ouch_run" never gets here.
            if (dropPickup != 0) {
                dropHealthPickup(c);
                dropPickup = 0;
            }
        } else if (dispatch->animFinished()) {
            hurt = 0;
        }
    }
    if (hurt == 0) {
        const int run = registryAnim("run");
        if (c->animId != run) dispatch->setAnim(run, AIBase::kLoopAnim);
    }
    pickAnimRate(false);
}

namespace {

void pushOuchPose(AIDispatch* d) {
    startAnimMission(d, "wed_ouch_pose", false, true, false, 1.0f, 0.0f, false);
}

}  // namespace

// "ouch" may stand anywhere among the words. The first other word that names a path wins, words
// that find none are passed over, and no match leaves the path null.
void setupStageHenchmanRun(AIDispatch* d, const char* args) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    bool ouch = false;
    mud::AIPath* path = nullptr;
    for (const std::string& w : splitMissionWords(args)) {
        if (w == "ouch")
            ouch = true;
        else if (path == nullptr)
            path = mud::AIPath::find(w.c_str());
    }
    d->push(new StageHenchmanRun(d, path, nullptr));
    // Pushed after the run mission so that the pose lies above it.
    if (ouch) pushOuchPose(d);
}

void setupStageHenchmanScarper(AIDispatch* d, const char* args) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    bool ouch = false;
    mud::AIPath* path = nullptr;
    mud::LocatorNode* a = nullptr;
    mud::LocatorNode* b = nullptr;
    for (const std::string& w : splitMissionWords(args)) {
        if (w == "ouch") {
            ouch = true;
            continue;
        }
        // Until a path is found each word is tried as a path first, and a match is not tried as a
        // locator. After that, words are looked up as locators only.
        if (path == nullptr)
            if (mud::AIPath* p = mud::AIPath::find(w.c_str())) {
                path = p;
                continue;
            }
        // The first locator fills a and the second b; any further one replaces b.
        if (mud::LocatorNode* l = findStageLocator(w.c_str())) (a == nullptr ? a : b) = l;
    }
    auto* scarper = new StageHenchmanScarper(d, path, nullptr, 1.0f, false);
    d->push(scarper);
    // Gives the scarper its real target before it can update; the constructor's own would end it
    // at once.
    scarper->chooseTargetPosn(d, a, b);
    if (ouch) pushOuchPose(d);
}

// Turns a damage message into an exception on the running mission and ignores other messages, or a
// dispatch with no current thread.
void henchmanMessageHandler(AIDispatch* d, const mud::Message& message) {
    if (d == nullptr || message.type != mud::kDamageMessageType) return;
    if (d->currentThread == nullptr) return;
    char name[16];
    // The amount travels as text, cast to int first. Sixteen characters hold any 32-bit value,
    // since the longest, -2147483648, takes 11 and a terminator. The henchman missions above
    // ignore the text and react to the exception itself.
    std::snprintf(name, sizeof name, "%i",
                  static_cast<int>(message.as<TandrelDamageMessage>().amount));
    d->currentThread->raiseException(name);
}

}  // namespace game
