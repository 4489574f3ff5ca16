/*
 * Supplies the helpers that the player's modes build their ticks from: probing a move, finding the
 * floor, touching things, turning, and placing body markers in the world. A mode passes its
 * velocity to tryMoveP, asks foundFloor about the result, and then moves the critter and stores
 * the new velocity itself. The dispatch holds what passes between ticks and modes, such as
 * velocity, camera heading and controller.
 */
#include "main/player/modes/ControlMode.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Item.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/GroundControlBase.h"
#include "main/player/modes/StiltMode.h"

namespace game {

// Sets two pointers: the typed one declared in ControlMode hides the mission's own of the same
// name, and both must refer to the same dispatch.
ControlMode::ControlMode(PlayerDispatch* owner) : dispatch(owner) { AIMission::dispatch = owner; }

float ControlMode::frameLength() const { return dispatch->frameLength(); }

bent::Vec3f ControlMode::softMove(const bent::Vec3f& current, const bent::Vec3f& target, float dt,
                                  float rate) {
    const bent::Vec3f gap = target - current;
    const float dist = gap.length();
    const float k = dt * rate;
    // Written as negated comparisons so that a NaN also leaves the position unchanged.
    if (!(k > 0.0f) || !(dist > 0.0f)) return current;
    // With dt 0.1 and rate 5 the factor is 0.5, so a gap of 4 closes by 2. From a factor of 1 on,
    // the target itself is returned, which prevents overshoot.
    if (k >= 1.0f) return target;
    return current + gap * k;
}

void ControlMode::tryMoveP(TryMoveInfo& probe, const bent::Vec3f& velocity,
                           const bent::Vec3f& position, float gravity, bool keepOnGround) const {
    Critter* critter = getCritter();
    probe.mover = critter;
    probe.zRadius = critter->bodyZRadius();
    probe.extraCollision = 0;
    probe.navigating = 0;
    probe.snapToGround = keepOnGround ? 1 : 0;
    const Popsicle* ice = critter->species != nullptr ? critter->species->getPopsicle() : nullptr;
    if (ice != nullptr) {
        probe.popsicle = *ice;
    } else {
        const float r = critter->getCollisionRadius();
        probe.popsicle.center = bent::Vec3f();
        probe.popsicle.size = bent::Vec3f(2.0f * r, 2.0f * r, 2.0f * r);
        // The stick makes up the height that the box lacks: radius 0.3 and half height 0.8 give a
        // box 0.6 wide and a stick of 0.5. A body no taller than its radius gets no stick.
        probe.popsicle.stickLength = probe.zRadius > r ? probe.zRadius - r : 0.0f;
    }
    probe.timeStep = frameLength();
    probe.startPos = position;
    probe.velocity = velocity;
    // Gravity goes into the probe's copy alone. A caller that wants the fall to build up must
    // store probe.newVelocity afterwards, as FallMode does.
    probe.velocity.z -= gravity * probe.timeStep;
    probe.floor = dispatch->getReferenceFrame();
    probe.floorAnchor = dispatch->localContact;
    // The probe leaves this normal where it met no floor.
    probe.groundNormal = kNoGround;
    probe.probe();
}

// Exact comparison works because tryMoveP puts this very value in before the probe runs; ask only
// after tryMoveP.
bool ControlMode::foundFloor(const TryMoveInfo& probe) { return probe.groundNormal != kNoGround; }

bool ControlMode::castRayToGround(mud::SimCollisionResult* result) const {
    const Critter* critter = getCritter();
    const bent::Vec3f from = critter->getPos();
    // At height 5 with a half height of 0.8 the ray ends at 4.1, which is 0.1 below her feet.
    const bent::Vec3f to = from - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius() + 0.1f);
    return critter->zProbe(from, to, 0x10, result);
}

void ControlMode::handleFields() {
    Critter* critter = getCritter();
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return;
    twig::GroundType field;
    float distance = 0.0f;
    tree->checkFields(critter->getPos(), critter, &field, &distance, true);
    dispatch->fieldGroundType = field;
    // A copy, so widening it leaves the critter's own bounds as they were.
    bent::BoundingBox box = critter->getBooBounds();
    box.min -= bent::Vec3f(0.1f, 0.1f, 0.1f);
    box.max += bent::Vec3f(0.1f, 0.1f, 0.1f);
    bent::StackArray<mud::Thing*> found;
    // The things are gathered before the first message goes out, so their handlers do not run in
    // the middle of the tree search.
    tree->find(box, found);
    for (mud::Thing* thing : found) {
        // Her own bounds lie inside the box, so she has to be left out by hand.
        if (thing == critter || (thing->getFeatures() & FEATURE_TOUCHABLE) == 0) continue;
        twig::GroundType touch;
        touch.flags = 0x8010;
        // The message is given the address of a local that ends with this pass of the loop; a
        // receiver that needs the ground type later must copy it.
        mud::TouchMessage m(critter, critter->getPos(), &touch);
        thing->onMessage(m);
    }
}

void ControlMode::handleItems() { Item::touchItemUnderFoot(getCritter()); }

void ControlMode::turnToFaceTarget() {
    Targeter* targeter = Targeter::getGlobalTargeter();
    mud::Thing* target = targeter != nullptr ? targeter->getActionTarget() : nullptr;
    if (target == nullptr) return;
    Critter* critter = getCritter();
    const bent::BoundingBox& b = target->getBooBounds();
    const bent::Vec3f to = (b.min + b.max) * 0.5f - critter->getPos();
    if (!(to.x * to.x + to.y * to.y > 0.0f)) return;
    // Turns the critter but leaves dispatch->desiredHeading alone, so a mode that orients her from
    // that heading will turn her back.
    critter->move(0.0f, critter->getPos(),
                  mud::coords::orient(mud::coords::heading(to), 0.0f, 0.0f));
}

bent::Quat4f ControlMode::calcNewOrient(const bent::ControllerState& controller, float dt) const {
    const Critter* critter = getCritter();
    const bent::Vec2f stick = controller.mainStick;
    // Returns the whole orientation, tilt included, whereas the path below rebuilds it from a
    // heading alone.
    if (stick.x == 0.0f && stick.y == 0.0f) return critter->getOrient();
    const float h = mud::coords::heading(critter->getOrient());
    const float want = mud::coords::heading(stick) + dispatch->cameraHeading;
    const float step = std::isfinite(dt) ? dt * 6.0f : 0.0f;
    // Wrapping the difference makes her turn the shorter way round. At dt 0.05 the step is 0.3, so
    // she covers 30 percent of what remains; a dt that is not finite gives no turn.
    return mud::coords::orient(h + Critter::wrapAngle(want - h) * step, 0.0f, 0.0f);
}

bool ControlMode::probeActivateStilts() {
    Inventory* inventory = Inventory::getGlobalInventory();
    if (inventory == nullptr || inventory->getItemQuantity("boots") <= 0) return false;
    Critter* critter = getCritter();
    if (critter->species == nullptr || std::strcmp(critter->species->name, "quessa") != 0)
        return false;
    // Tested last because it takes the press: a child who fails an earlier test can still jump
    // with it.
    if (!buttonPressed(&dispatch->controller, BUTTON_JUMP)) return false;
    extendStilts(dispatch);
    critter->activateStilts();
    critter->setAnim(
        critter->getInvention() != nullptr ? anims::UP_STILTS_HOLDING : anims::UP_STILTS,
        mud::ANIM_RESTART, 0);
    return true;
}

namespace {

// On failure out is left untouched. The box is needed just for the call and is dropped.
bool markerMatrix(const Critter* critter, const char* name, bent::Mat4f* out) {
    if (critter->body == nullptr || name == nullptr) return false;
    const mud::BoneMarker* marker = critter->body->getMarker(name);
    if (marker == nullptr) return false;
    bent::BoundingBox box;
    marker->calcShape(&box, out);
    return true;
}

void drawCross(const bent::Vec3f& p, float size, const bent::Color4f& colour) {
    const float h = size * 0.5f;
    rancid::queueDebugLine(p - bent::Vec3f(h, 0, 0), p + bent::Vec3f(h, 0, 0), colour, 1);
    rancid::queueDebugLine(p - bent::Vec3f(0, h, 0), p + bent::Vec3f(0, h, 0), colour, 1);
    rancid::queueDebugLine(p - bent::Vec3f(0, 0, h), p + bent::Vec3f(0, 0, h), colour, 1);
}

}  // namespace

// The marker stays on the left of the product and the world matrix on the right; matrix products
// do not commute, so the order matters.
bool ControlMode::getAnchorXForm(bent::Mat4f* out) const {
    const Critter* critter = getCritter();
    bent::Mat4f marker;
    if (!markerMatrix(critter, "m_anchor", &marker)) return false;
    bent::Mat4f world;
    critter->getWorldMatrix(&world);
    *out = marker * world;
    return true;
}

// The anchor transform already includes the world matrix, so the result is marker x anchor marker
// x world. Both parts are fetched before out is written.
bool ControlMode::getAttachmentXform(const char* name, bent::Mat4f* out) const {
    bent::Mat4f marker, anchor;
    if (!markerMatrix(getCritter(), name, &marker) || !getAnchorXForm(&anchor)) return false;
    *out = marker * anchor;
    return true;
}

void ControlMode::debugDrawAnchor() const {
    bent::Mat4f m;
    if (!getAnchorXForm(&m)) return;
    // The origin and a point 0.2 along each axis go through the same matrix, so the lines show its
    // rotation as well as its place: x red, y green, z blue.
    const bent::Vec3f o = m.transformPoint(bent::Vec3f());
    rancid::queueDebugLine(o, m.transformPoint(bent::Vec3f(0.2f, 0, 0)), bent::Color4f::RED, 1);
    rancid::queueDebugLine(o, m.transformPoint(bent::Vec3f(0, 0.2f, 0)), bent::Color4f::GREEN, 1);
    rancid::queueDebugLine(o, m.transformPoint(bent::Vec3f(0, 0, 0.2f)), bent::Color4f::BLUE, 1);
}

void ControlMode::debugDrawStiltAttachPoints() const {
    // Static, so it is made at the first call and then shared by the modes that draw.
    static bent::DebugOption option("draw stilt attach points", 0, 0, 2);
    if (option.get() == 0) return;
    bent::Mat4f m;
    for (const char* name : {"m_leftankle", "m_rightankle"})
        if (getAttachmentXform(name, &m))
            drawCross(m.transformPoint(bent::Vec3f()), 0.1f, bent::Color4f::YELLOW);
    // Without an anchor marker nothing is drawn, since the ankles need it too.
    if (getAnchorXForm(&m)) drawCross(m.transformPoint(bent::Vec3f()), 0.1f, bent::Color4f::WHITE);
}

}  // namespace game
