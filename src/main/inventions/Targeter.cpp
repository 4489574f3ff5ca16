/*
 * Picks, tick by tick, what the player can act on and what the player can attack, and messages the
 * things whose status changes. classifyThing finds a thing's kind and looks it up in kActions,
 * whose entry supplies a code and a tester; updateTask then applies that tester's distance, height
 * and angle tests and keeps the nearest that pass. classifyRayTarget can set the attack target
 * from outside, and rayHold makes the next tick leave both targets alone. Button values go to the
 * current action target through activateActionItem, so a change of target must release the old one
 * first.
 */
#include "main/inventions/Targeter.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "elem/bent/data/Path.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/WorldQueries.h"
#include "main/shell/HudNotices.h"

namespace game {

namespace {

constexpr uint32_t kLookAtMe = FEATURE_LOOK_AT_ME;
constexpr uint32_t kOnStilts = FEATURE_QUESSA_STILTS;
constexpr int kTargeted = Critter::kMessageStartTargetEffect;
constexpr int kUntargeted = Critter::kMessageStopTargetEffect;

Critter* simPlayer() { return mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr; }

bool playerOnStilts() {
    const Critter* p = simPlayer();
    return p != nullptr && (p->getFeatures() & kOnStilts) != 0;
}

bool answersActionButton(const mud::Thing* t) {
    return (t->messageInterest & mud::Thing::kWantsActionButton) != 0;
}

// Every platform of the game is made by a platform node.
const mud::PlatformNode* ownerNode(mud::Thing* t) {
    mud::Platform* p = t != nullptr ? t->isPlatform() : nullptr;
    mud::Node* node = platformOwner(p);
    return node != nullptr ? node->isPlatformNode() : nullptr;
}

// The value of a custom numeric attribute, false when the node has none.
bool customValue(const mud::Node* node, const char* name, float* out) {
    const int i = node->lookupCustomNumericAttr(name);
    if (i < 0) return false;
    *out = node->attributes[i];
    return true;
}

float horizontalDistance(const bent::Vec3f& a, const bent::Vec3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// classifyThing hands this out with an empty result, so that the result's tester can be called
// without a null check.
class FalseTester : public ActionTester {
public:
    bool distanceTest(float, const char*, mud::Thing*) override { return false; }
    bool heightTest(float, Critter*, mud::Thing*) override { return false; }
    bool actionTest(mud::Thing*) override { return false; }
};

class ShootableTester : public ActionTester {
public:
    bool heightTest(float, Critter* player, mud::Thing* thing) override {
        const bent::Vec3f a = player->getPos(), b = thing->getPos();
        const float h = horizontalDistance(a, b);
        // Rejects a thing straight above or below the player, which also keeps the division below
        // from dividing by zero.
        if (!(h > 0.0f)) return false;
        // Limits the slope between the two positions to about 60 degrees: at 10 units away a
        // height difference of 17 passes (1.7) and 18 fails (1.8).
        return std::fabs(a.z - b.z) / h <= 1.73f;
    }
    bool angleTest(float dot, float distSq, float coneCos) override {
        return dot * dot >= distSq * coneCos;
    }
};

class PushableTester : public ActionTester {
public:
    // The middle of the player's height must lie within the thing's height. For a player spanning
    // 0 to 2 the middle is 1, so a box spanning 0 to 0.5 fails.
    bool heightTest(float, Critter* player, mud::Thing* thing) override {
        const bent::BoundingBox& p = player->getBooBounds();
        const float m = (p.min.z + p.max.z) * 0.5f;
        const bent::BoundingBox& t = thing->getBooBounds();
        return t.min.z <= m && m <= t.max.z;
    }
    bool actionTest(mud::Thing* thing) override { return PushableFunctionTest(thing); }
};

class PickupTester : public ActionTester {
public:
    bool actionTest(mud::Thing* thing) override {
        if (!ActionTester::actionTest(thing)) return false;
        // A platform can arrive here through its ground type alone, so the attribute is tested
        // again.
        const mud::Node* node = ownerNode(thing);
        float v = 0.0f;
        return node != nullptr && customValue(node, "tandrelPickupEnable", &v) && v != 0.0f;
    }
};

class CritterTester : public ShootableTester {
public:
    bool distanceTest(float distSq, const char*, mud::Thing* thing) override {
        const Critter* c = thing->isCritter();
        if (c == nullptr) return false;
        // Reach belongs to the species, not to the "actions" tables; a critter without a species
        // gets 20, so a squared distance of 400 still passes.
        const float d = c->species != nullptr ? c->species->targetDistance : 20.0f;
        return distSq <= d * d;
    }
    // Replaces the base test entirely: a critter needs no interest in the action button, and the
    // stilts rule does not apply. Without a current squad, every targetable critter qualifies.
    bool actionTest(mud::Thing* thing) override {
        const Critter* c = thing->isCritter();
        if (c == nullptr || c->targetable == 0) return false;
        const SquadRoles* squad = SquadRoles::current();
        return squad == nullptr || !squad->isSquadMember(c);
    }
};

class DeployTester : public ActionTester {
public:
    // Ignores the thing itself: the answer depends only on which squad member is active.
    bool actionTest(mud::Thing*) override {
        const SquadRoles* squad = SquadRoles::current();
        return squad != nullptr && (squad->getActiveIndex() == 1 || squad->getActiveIndex() == 2);
    }
};

class WhackTester : public ActionTester {
public:
    // Skips the button and stilts checks of the base test, so these things stay attackable while
    // the player is on stilts.
    bool actionTest(mud::Thing*) override { return true; }
};

class InhalableTester : public ActionTester {
public:
    bool actionTest(mud::Thing* thing) override {
        return ActionTester::actionTest(thing) && (thing->getFeatures() & FEATURE_INHALABLE) != 0;
    }
};

ActionTester s_test_default;
InhalableTester s_test_inhalable;
FalseTester s_test_false;
PushableTester s_test_pushable;
PickupTester s_test_pickup;
CritterTester s_test_critter;
DeployTester s_test_deploy;
WhackTester s_test_whack;

struct ActionEntry {
    const char* name;
    int code;
    ActionTester* tester;
};

// Names may share a code and a tester, but the base distanceTest reads its reach by name, so two
// entries with the same code can still differ in reach. The testers are shared by all things and
// must hold no state.
const ActionEntry kActions[] = {
    {"door", ACTION_DOOR, &s_test_default},
    {"deploy", ACTION_DEPLOY, &s_test_deploy},
    {"elevator", ACTION_ELEVATOR, &s_test_default},
    {"pushable", ACTION_PUSHABLE, &s_test_pushable},
    {"ladder", ACTION_LADDER, &s_test_default},
    {"pickup", ACTION_PICKUP, &s_test_pickup},
    {"talk", ACTION_TALK, &s_test_default},
    {"open", ACTION_OPEN, &s_test_default},
    {"platformother", ACTION_PLATFORM, &s_test_default},
    {"tandrel_inhalable", ACTION_INHALABLE, &s_test_inhalable},
    {"stinkyclothes", ACTION_INHALABLE, &s_test_inhalable},
    {"stinkyshoe", ACTION_INHALABLE, &s_test_inhalable},
    {"bottle", ACTION_INHALABLE, &s_test_inhalable},
    {"whackable", ACTION_ATTACK, &s_test_whack},
    {"critter", ACTION_ATTACK, &s_test_critter},
    {"targetother", ACTION_ATTACK, &s_test_default},
    {"luabreakable", ACTION_ATTACK, &s_test_whack},
    {"unknown", ACTION_UNKNOWN, &s_test_default},
    {"bite", ACTION_BITE, &s_test_whack},
};

const ActionEntry* findAction(const char* name) {
    for (const ActionEntry& e : kActions)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

// The platform's kind: the ground type's first word; false when it does
// not fit the name (and so can match nothing).
bool platformKind(const mud::PlatformNode* node, bent::FString<30>* out) {
    const char* ground = node->getGroundTypeString();
    if (ground == nullptr) ground = "";
    // Words after the first blank are dropped, so "ladder metal" gives "ladder". An empty ground
    // type, or one that begins with a blank, becomes "platformother".
    const char* blank = std::strchr(ground, ' ');
    const size_t n = blank != nullptr ? size_t(blank - ground) : std::strlen(ground);
    if (n >= out->capacity()) return false;
    char word[30];
    std::memcpy(word, ground, n);
    word[n] = '\0';
    *out = n == 0 ? "platformother" : word;
    return true;
}

}  // namespace

// Testers.

bool ActionTester::distanceTest(float distSq, const char* actionName, mud::Thing*) {
    bent::PathString path;
    float d = 3.0f;
    const int n = path.printf("actions.%s", actionName != nullptr ? actionName : "");
    // A name too long for the path is not looked up, and the default reach of 3 stands.
    if (n >= 0 && n < int(path.capacity())) {
        mud::ConfigTable t(path.c_str());
        // actionDistance: units, 0 .. 1000
        d = t.getFloat("actionDistance", 3.0f, 0.0f, 1000.0f);
    }
    // Compares squares to avoid a root: a reach of 3 accepts squared distances below 9. The
    // comparison is strict, so a reach of 0 accepts nothing.
    return distSq < d * d;
}

// z is the height of the thing's point nearest the player, and it must fall within the player's
// own bounds.
bool ActionTester::heightTest(float z, Critter* player, mud::Thing*) {
    const bent::BoundingBox& b = player->getBooBounds();
    return b.min.z <= z && z <= b.max.z;
}

// Given a level facing of length 1, this is a fixed cone of 45 degrees to either side: 3 ahead and
// 2 aside passes (9 against 6.5), 2 ahead and 3 aside fails (4 against 6.5). The cone argument is
// ignored, so a claimed angle has no effect here. Squaring loses the sign, so the caller must
// reject a negative dot first.
bool ActionTester::angleTest(float dot, float distSq, float) { return dot * dot >= distSq * 0.5f; }

bool ActionTester::actionTest(mud::Thing* thing) {
    const bool answers = answersActionButton(thing) || (thing->getFeatures() & kLookAtMe) != 0;
    if (!answers) return false;
    if (thing->isPlatform() == nullptr) return true;
    const mud::PlatformNode* node = ownerNode(thing);
    float v = 0.0f;
    const bool stiltsTarget =
        node != nullptr && customValue(node, kActionableByStilts, &v) && v != 0.0f;
    // Platforms split into two exclusive sets: on stilts the player reaches only the marked ones,
    // and on foot only the unmarked ones.
    return stiltsTarget ? playerOnStilts() : !playerOnStilts();
}

bool PushableFunctionTest(mud::Thing* thing) {
    if (playerOnStilts()) return false;
    const mud::Node* node = ownerNode(thing);
    float v = 0.0f;
    return node != nullptr && customValue(node, "tandrelPushable", &v) && v > 0.0f;
}

ActionType classifyThing(mud::Thing* thing) {
    ActionType none;
    none.tester = &s_test_false;
    if (thing == nullptr) return none;
    bent::FString<30> name;
    if (thing->isPlatform() != nullptr) {
        const mud::PlatformNode* node = ownerNode(thing);
        if (node == nullptr) return none;
        float v = 0.0f;
        // The mere presence of this attribute decides: at 0 or below the platform has no action at
        // all. A pickup attribute of 0 or below, by contrast, falls through to the ground type.
        if (customValue(node, "tandrelPushable", &v)) {
            if (!(v > 0.0f)) return none;
            name = "pushable";
        } else if (customValue(node, "tandrelPickupEnable", &v) && v > 0.0f) {
            name = "pickup";
        } else if (!platformKind(node, &name)) {
            return none;
        }
    } else {
        name = thing->isCritter() != nullptr ? "critter" : "targetother";
    }
    const ActionEntry* e = findAction(name.c_str());
    // The tester has a say in the classification, so the same thing can change kind when the
    // player mounts stilts or the active squad member changes.
    if (e == nullptr || !e->tester->actionTest(thing)) return none;
    ActionType found;
    found.code = e->code;
    found.name = e->name;
    found.tester = e->tester;
    return found;
}

// The targeter.

Targeter::Targeter() = default;

Targeter::~Targeter() {
    actionTarget = nullptr;
    attackTarget = nullptr;
}

Targeter* Targeter::getGlobalTargeter() {
    static Targeter s_globalTargeter;
    return &s_globalTargeter;
}

void Targeter::init(bent::Scheduler* s, float range) {
    setScheduler(s);
    setBucket(0);
    if (s != nullptr) scheduleNextFrame();
    // range: units, 0 .. 1000
    detectRange = defaultDetectRange =
        std::isfinite(range) && range >= 0.0f && range <= 1000.0f ? range : 5.0f;
    detectAngle = kDefaultAngle;
    settingsClaim = 0;
    targetFeatures |= kLookAtMe;
    mud::ConfigTable t("targeter");
    // TARGET_LAG_FRAMES: ticks, 0 .. 600
    resetLag = int(t.getFloat("TARGET_LAG_FRAMES", 0.0f, 0.0f, float(kMaxLag)));
    lagCount = resetLag;
}

// The newest claim wins. If one caller gets claim 1 and another then gets claim 2, releasing 1
// does nothing, and releasing 2 restores the defaults rather than the first caller's settings.
// Callers must keep the returned number to release with.
int Targeter::claimSettings(float range, float angle, float height) {
    detectRange = range;
    detectAngle = angle;
    detectHeight = height;
    settingsClaim = ++nextClaim;
    return settingsClaim;
}

void Targeter::releaseSettings(int claim) {
    if (claim == 0 || claim != settingsClaim) return;
    settingsClaim = 0;
    detectRange = defaultDetectRange;
    detectAngle = kDefaultAngle;
    detectHeight = 0.0f;
}

void Targeter::updateTask() {
    // Scheduled before the early return below, so that ticking goes on while there is no player or
    // thing tree.
    scheduleNextFrame();
    Critter* player = simPlayer();
    if (player == nullptr || mud::g_sim->thingTree == nullptr) return;
    bent::Vec3f facing;
    player->getOrient().transform(bent::Vec3f(0, 1, 0), &facing);
    const float coneCos = std::cos(detectAngle);

    bent::BoundingBox box = player->getBooBounds();
    // This box bounds the whole search: a tester with a longer reach cannot bring in a thing that
    // the grown box does not find.
    const bent::Vec3f grow(detectRange, detectRange, detectHeight);
    box.min -= grow;
    box.max += grow;
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(box, found);

    mud::Thing* bestAction = nullptr;
    mud::Thing* bestAttack = nullptr;
    // These are squared distances, so 1000 caps the search at about 31.6 units whatever the
    // testers allow.
    float actionDist = 1000.0f, attackDist = 1000.0f;
    int bestCode = ACTION_NONE;
    const bent::Vec3f ref = player->getPos();
    for (mud::Thing* t : found) {
        if (!answersActionButton(t) && t->getFeatures() == 0 && targetFeatures == 0 &&
            t->isCritter() == nullptr)
            continue;
        const ActionType rec = classifyThing(t);
        if (rec.code == ACTION_NONE || !rec.tester->actionTest(t)) continue;
        const bent::BoundingBox& b = t->getBooBounds();
        // Clamping the player's position to the thing's box gives its nearest point, so a wide
        // platform is measured from its near edge: with the player at x 0 and a box from 2 to 6,
        // p.x is 2. A player within the box's outline gets distance 0, which also passes the angle
        // tests.
        const bent::Vec3f p(std::fmin(std::fmax(ref.x, b.min.x), b.max.x),
                            std::fmin(std::fmax(ref.y, b.min.y), b.max.y),
                            std::fmin(std::fmax(ref.z, b.min.z), b.max.z));
        const float dx = p.x - ref.x, dy = p.y - ref.y;
        const float distSq = dx * dx + dy * dy;
        if (!rec.tester->distanceTest(distSq, rec.name.c_str(), t)) continue;
        if (!rec.tester->heightTest(p.z, player, t)) continue;
        const Critter* c = t->isCritter();
        // Such species skip the facing test and can be targeted even behind the player.
        const bool lockOn = c != nullptr && c->species != nullptr && c->species->lockOnDistance > 0;
        if (!lockOn) {
            const float dot = dx * facing.x + dy * facing.y;
            if (dot < 0.0f || !rec.tester->angleTest(dot, distSq, coneCos)) {
                // A candidate in reach but outside the cone cancels the lag, so turning away from
                // a target drops it without delay.
                lagCount = 0;
                continue;
            }
        }
        if (rec.code == ACTION_ATTACK && distSq <= attackDist) {
            bestAttack = t;
            attackDist = distSq;
        } else if (distSq <= actionDist) {
            bestAction = t;
            actionDist = distSq;
            bestCode = rec.code;
        }
    }

    bool keep = false;
    // Keeps the old action target for a while after the last candidate is gone. With lagCount at
    // 2, two empty ticks keep it and the third drops it.
    if (bestAction == nullptr && lagCount > 0) {
        --lagCount;
        keep = true;
    }
    if (rayHold == 0) {
        mud::Thing* oldAttack = attackTarget.get();
        if (oldAttack != bestAttack) {
            if (oldAttack != nullptr) oldAttack->onMessage(mud::Message(kUntargeted, nullptr));
            if (bestAttack != nullptr) bestAttack->onMessage(mud::Message(kTargeted, nullptr));
        }
        mud::Thing* oldAction = actionTarget.get();
        if (!keep && oldAction != bestAction) {
            if (oldAction != nullptr) {
                oldAction->onMessage(mud::Message(kUntargeted, nullptr));
                // Sends the release to the old target, and so must run before actionTarget is
                // reassigned below.
                activateActionItem(0.0f);
            }
            if (bestAction != nullptr) bestAction->onMessage(mud::Message(kTargeted, nullptr));
            lagCount = resetLag;
        }
        if (!keep) actionTarget = bestAction;
        attackTarget = bestAttack;
        actionCode = bestCode;
    }
    rayHold = 0;
    // The HUD has no tick of its own yet: its action button follows here.
    if (HudNotices* hud = HudNotices::current()) hud->updateActionButton();
}

void Targeter::onPlayerSwitch() {
    // Without this the previous player's target could outlive the switch by the remaining lag
    // ticks.
    lagCount = 0;
    activateActionItem(0.0f);
}

// Measures between positions, not to the nearest point of a box as updateTask does. A missing
// target counts as 1000, and a tie goes to the attack target, so the result is null when both are
// missing.
mud::Thing* Targeter::getClosestTarget() const {
    mud::Thing* attack = attackTarget.get();
    mud::Thing* action = actionTarget.get();
    const Critter* player = simPlayer();
    const bent::Vec3f at = player != nullptr ? player->getPos() : bent::Vec3f(0, 0, 0);
    auto distSq = [&at](const mud::Thing* t) {
        return t != nullptr ? bent::distanceSquared(t->getPos(), at) : 1000.0f;
    };
    return distSq(action) < distSq(attack) ? action : attack;
}

mud::Thing* Targeter::getActionTarget() const {
    // An attack target hides the action target from this getter and from those built on it.
    // activateActionItem reads actionTarget directly and is not affected.
    return attackTarget.get() != nullptr ? nullptr : actionTarget.get();
}

Critter* Targeter::getActionTargetAsCritter() const {
    mud::Thing* t = getActionTarget();
    return t != nullptr ? t->isCritter() : nullptr;
}

mud::Platform* Targeter::getActionTargetAsPlatform() const {
    mud::Thing* t = getActionTarget();
    return t != nullptr ? t->isPlatform() : nullptr;
}

Critter* Targeter::getAttackTargetAsCritter() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a->isCritter() : nullptr;
}

mud::Platform* Targeter::getAttackTargetAsPlatform() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a->isPlatform() : nullptr;
}

void Targeter::activateActionItem(float value) {
    mud::Thing* t = actionTarget.get();
    if (t != nullptr && answersActionButton(t)) {
        // The last argument marks a change of value: going from 0 to 1 passes 1, and a repeated 1
        // passes 0.
        mud::ActionButtonMessage m(simPlayer(), value, value != lastValue ? 1 : 0);
        t->onMessage(m);
    }
    // Stored even when no target took the message, so a button already held does not count as a
    // change when a target appears.
    lastValue = value;
    if (value >= 1.0f) {
        if (HudNotices* hud = HudNotices::current()) hud->actionButtonClick();
    }
}

int Targeter::classifyRayTarget(const bent::Vec3f& from, const bent::Vec3f& to,
                                mud::Thing* ignored) {
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return ACTION_NONE;
    mud::SimCollisionResult hit;
    if (!mud::g_sim->thingTree->collideSegment(ignored, from, to, kRayMask, &hit) ||
        hit.thing == nullptr)
        return ACTION_NONE;
    const ActionType rec = classifyThing(hit.thing);
    // Only what could be attacked becomes the attack target.
    if (rec.code == ACTION_ATTACK) {
        attackTarget = hit.thing;
        // Makes the next updateTask skip its target changes once; otherwise that tick's own search
        // would overwrite this target.
        rayHold = 1;
    }
    return rec.code;
}

}  // namespace game
