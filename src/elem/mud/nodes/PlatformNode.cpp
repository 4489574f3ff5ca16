/*
 * Ties a Platform to the node that places it and carries data both ways between them. Building
 * makes the platform from the record, linking works out from the connected outputs which messages
 * it should receive, and later updates push changed attributes into it. Messages travel the other
 * way and become output attributes; touch and whack are pulses that a scheduled task drops to zero
 * again in a later frame. The platform is held by a weak pointer, so code that uses it fetches it
 * and tests for null first.
 */
#include "elem/mud/nodes/PlatformNode.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Platform.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/GroundType.h"
#include "elem/resdata/RenderMeshData.h"

namespace mud {

namespace {

// Covers the four inputs W, X, Y, Z in one test, which relies on them being consecutive in Attr:
// with GAME_IN_W at 11 the mask is bits 11 to 14, 0x7800.
constexpr unsigned kGameInBits = 0xFu << PlatformNode::GAME_IN_W;
// The second run starts at SLIPPERY (19) and spans six bits, 19 to 24, so it takes in PUSH_ENABLE,
// the three push components and PUSH_RADIAL. Moving one of these in Attr breaks the mask silently.
constexpr unsigned kGroundBits =
    (1u << PlatformNode::GAME_SOLID) | (0x3Fu << PlatformNode::SLIPPERY);

const char* stringAt(const twig::NodeData* r, unsigned offset) {
    return static_cast<const char*>(r->loadRel(offset));
}

}  // namespace

PlatformNode::PlatformNode()
    : messageMask(0), touchFilter(0), whackClearFrame(0), touchClearFrame(0) {}

// Unschedules first so that the scheduler holds no task for a dead node. A platform that is
// already gone reads as null here and is not deleted twice; a live one goes back to the allocator
// it carries itself.
PlatformNode::~PlatformNode() {
    unschedule();
    if (Platform* p = platform.get()) {
        platform.reset();
        bent::deleteObj(*p->allocator, p);
    }
    effectDriver.reset();
}

// A negative count in the record becomes 0, so callers can use the result as a loop bound.
int PlatformNode::getMeshCount() const {
    int n = record->loadS32(kMeshCountOffset);
    return n > 0 ? n : 0;
}

const twig::RenderMeshData* PlatformNode::getMeshes() const {
    return static_cast<const twig::RenderMeshData*>(record->loadRel(kMeshesOffset));
}

const twig::CollisionSectionResource* PlatformNode::getCollision() const {
    return static_cast<const twig::CollisionSectionResource*>(record->loadRel(kCollisionOffset));
}

const char* PlatformNode::getGroundTypeString() const { return stringAt(record, kTypeOffset); }

// Fails when the base fails or the factory returns no platform. The strings and mesh pointers in
// PlatformInit come straight from the record and are not copied here.
bool PlatformNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    setScheduler(graph->getScheduler());
    setBucket(static_cast<int>(graph->getBucket()));
    touchFilter = featuresFromString(stringAt(record, kTouchOffset));
    effectDriver = params->driver;

    PlatformInit pi;
    pi.typeName = getGroundTypeString();
    pi.handler = this;
    pi.meshCount = getMeshCount();
    pi.meshes = getMeshes();
    pi.collideWith = featuresFromString(stringAt(record, kCollideOffset));
    pi.collision = getCollision();
    pi.inEffect = graph->isEffectGraph() != nullptr;
    pi.allocator = graph->getAllocator();
    Platform* p = makePlatform(pi);
    if (p == nullptr) return false;
    platform = p;

    // Brings the new platform up to the current attribute values at once, without waiting for a
    // change bit in updateNode.
    p->setEffectDriver(params->driver);
    p->setLODAlpha(calcLODAlpha());
    p->setAlpha(attributes[GAME_VISIBLE]);
    p->setSortOffset(attributes[MESH_OFFSET]);
    if (pi.inEffect) p->setDynamicCells(params->cells);
    recalcGroundType();
    for (int a :
         {TOUCH, WHACK, ACTION_BUTTON, ACTION_BUTTON_PRESSURE, JOYSTICK_ON, JOYSTICK_X, JOYSTICK_Y})
        attributes[a] = 0.0f;
    return true;
}

// Runs after init because it needs the platform. The mask it builds is kept in the node as well,
// since updateNode and recalcGroundType consult it later.
bool PlatformNode::link(const NodeParams* params) {
    if (!DagNode::link(params)) return false;
    Platform* p = platform.get();
    if (p != nullptr) p->useShaderResourceMap(graph->getShaderResourceMap(), false);
    if (isConnected(ACTION_BUTTON) || isConnected(ACTION_BUTTON_PRESSURE))
        messageMask |= WANTS_ACTION;
    if (isConnected(JOYSTICK_ON) || isConnected(JOYSTICK_X) || isConnected(JOYSTICK_Y))
        messageMask |= WANTS_JOYSTICK;
    if (isConnected(TOUCH)) messageMask |= WANTS_TOUCH;
    if (p != nullptr) {
        // The bits are added to the interest the platform already has. Whack has no bit in
        // MessageBits; a connected WHACK output is announced through a feature flag instead.
        p->messageInterest = static_cast<uint16_t>(p->messageInterest | messageMask);
        if (isConnected(WHACK)) p->setFeatures(p->getFeatures() | Platform::kWhackedFeature);
    }
    return true;
}

void PlatformNode::updateNode(unsigned mask) {
    Platform* p = platform.get();
    if (p == nullptr) return;
    // Movement is the one change handled apart: when nothing else changed, the attribute tests
    // below are skipped.
    if ((mask & kChangedParentTransform) != 0) {
        p->setMatrix(getParentWorldTransform());
        if ((mask & ~kChangedParentTransform) == 0) return;
    }
    const float* a = attributes;
    if ((mask & kGameInBits) != 0)
        p->onPlatformInputChanged(a[GAME_IN_X], a[GAME_IN_Y], a[GAME_IN_Z], a[GAME_IN_W]);
    if ((mask & 1u) != 0) p->setLODAlpha(calcLODAlpha());
    if ((mask & changedBit(GAME_VISIBLE)) != 0) p->setAlpha(a[GAME_VISIBLE]);
    if ((mask & changedBit(MESH_OFFSET)) != 0) p->setSortOffset(a[MESH_OFFSET]);
    // Enabling restores the joystick bit only if link found a joystick output connected. Disabling
    // removes the bit and zeroes the outputs, because no further message would arrive to bring a
    // held stick back to rest.
    if ((mask & changedBit(JOYSTICK_ENABLE)) != 0 && messageMask != 0) {
        if (a[JOYSTICK_ENABLE] != 0.0f) {
            p->messageInterest =
                static_cast<uint16_t>(p->messageInterest | (messageMask & WANTS_JOYSTICK));
        } else {
            p->messageInterest = static_cast<uint16_t>(p->messageInterest & ~WANTS_JOYSTICK);
            attributes[JOYSTICK_ON] = attributes[JOYSTICK_X] = attributes[JOYSTICK_Y] = 0.0f;
        }
    }
    if ((mask & kGroundBits) != 0) recalcGroundType();
}

// Rebuilds the whole ground type from the attributes, so the flags never depend on earlier values.
// A solid, slippery platform without push gets 0xC000 + 0x10 + 0x1 + 0x40 = 0xC051; a pushing one
// that is not solid gets 0xC000 + 0x8 + 0x20 = 0xC028.
void PlatformNode::recalcGroundType() {
    const float* a = attributes;
    twig::GroundType g;
    g.flags = 0xC000;
    g.push = bent::Vec3f(a[PUSH_X], a[PUSH_Y], a[PUSH_Z]);
    g.name = getGroundTypeString();
    const bool solid = a[GAME_SOLID] != 0.0f;
    const bool pushing = a[PUSH_ENABLE] != 0.0f;
    if (solid) g.flags |= 0x10;
    if (a[SLIPPERY] != 0.0f) g.flags |= 0x1;
    if (pushing) g.flags |= 0x8;
    const bool named = g.name != nullptr && g.name[0] != '\0';
    // A platform that is not solid gets 0x20 only when there is a reason for it: it pushes, its
    // touch output is connected, or it has a type name. Without any of these it keeps just 0xC000.
    if (!solid && (pushing || (messageMask & WANTS_TOUCH) != 0 || named)) g.flags |= 0x20;
    if (solid) g.flags |= 0x40;
    if (Platform* p = platform.get()) {
        p->setGroundType(g);
        p->pushRadial = a[PUSH_RADIAL];
    }
}

void PlatformNode::setDynamicCells(const twig::CellSet& cells) {
    if (Platform* p = platform.get()) p->setDynamicCells(cells);
}

void PlatformNode::overrideTexture(int layer, twig::SurfaceResource* surface) {
    const ShaderResourceMap& map = graph->getShaderResourceMap();
    const uint8_t* meshes = reinterpret_cast<const uint8_t*>(getMeshes());
    int n = meshes != nullptr ? getMeshCount() : 0;
    // Mesh records are stepped through as bytes, kSize apart. The layer is tested inside the loop
    // because the texture count differs by material, and a material without that layer is skipped.
    for (int i = 0; i < n; ++i) {
        const twig::RenderMeshData* m =
            twig::RenderMeshData::at(meshes + twig::RenderMeshData::kSize * i);
        int32_t lods = m->getLodCount();
        for (int32_t k = 0; k < lods; ++k) {
            const twig::GameShaderResource* s =
                map.find(m->getLodMaterial(static_cast<unsigned>(k)));
            if (s == nullptr || layer < 0 || layer >= s->getTextureCount() ||
                layer >= twig::GameShaderResource::kMaxTextures)
                continue;
            // Writes into the material resource itself, so whatever else draws with that material
            // sees the new surface too. The shaders built from it must then be invalidated, before
            // the platform takes the map again below.
            const_cast<twig::GameShaderResource*>(s)->getTexture(layer).setSurface(surface);
            RenderMeshInstance::invalidateShaders(s);
        }
    }
    if (Platform* p = platform.get()) p->useShaderResourceMap(map, false);
}

twig::SurfaceResource* PlatformNode::getFirstSurface(int layer) const {
    const twig::RenderMeshData* m = getMeshes();
    if (m == nullptr || getMeshCount() == 0 || m->getLodCount() <= 0) return nullptr;
    const twig::GameShaderResource* s = graph->getShaderResourceMap().find(m->getLodMaterial(0));
    if (s == nullptr || layer < 0 || layer >= s->getTextureCount() ||
        layer >= twig::GameShaderResource::kMaxTextures)
        return nullptr;
    const twig::GameShaderTexture& t = s->getTexture(layer);
    // A texture refers to its surface either by name, which needs a resource lookup, or directly
    // by pointer.
    if (t.isByName()) {
        const char* name = static_cast<const char*>(t.getReference());
        return name != nullptr ? findResource<twig::SurfaceResource>(name) : nullptr;
    }
    return static_cast<twig::SurfaceResource*>(const_cast<void*>(t.getReference()));
}

PlatformNode* PlatformNode::isPlatformNode() { return this; }
Platform* PlatformNode::getPlatform() const { return platform.get(); }

// Touch and whack share one task, so a pulse that starts while the task is already scheduled must
// not schedule it again.
void PlatformNode::schedulePulseEnd() {
    if (!isScheduled() && getScheduler() != nullptr) scheduleNextFrame();
}

void PlatformNode::onMessage(const Message& m) {
    const uint32_t now = getScheduler() != nullptr ? getScheduler()->currentFrame : 0;
    switch (m.type) {
        case ActionButtonMessage::kType: {
            const auto& b = m.as<ActionButtonMessage>();
            setInputAttr(ACTION_BUTTON, b.isPressed() ? 1.0f : 0.0f);
            setInputAttr(ACTION_BUTTON_PRESSURE, b.value);
            break;
        }
        case JoystickMessage::kType: {
            const auto& j = m.as<JoystickMessage>();
            setInputAttr(JOYSTICK_ON, static_cast<float>(j.on));
            setInputAttr(JOYSTICK_X, j.x);
            setInputAttr(JOYSTICK_Y, j.y);
            break;
        }
        case TouchMessage::kType:
            // A touch counts only if its sender shares at least one feature with the filter from
            // the record; a filter of 0 lets none through.
            if (m.sender == nullptr || (m.sender->getFeatures() & touchFilter) == 0) break;
            setInputAttr(TOUCH, 1.0f);
            // The pulse ends in the next frame at the earliest: a touch in frame 100 gives 101. A
            // repeated touch moves the end on, and 0 means that no pulse is running.
            touchClearFrame = now + 1;
            schedulePulseEnd();
            break;
        // A whack pulses like a touch but is not filtered by sender.
        case 3:
            setInputAttr(WHACK, 1.0f);
            whackClearFrame = now + 1;
            schedulePulseEnd();
            break;
        case GameOutputMessage::kType: {
            const auto& o = m.as<GameOutputMessage>();
            setInputAttr(GAME_OUT_X, o.x);
            setInputAttr(GAME_OUT_Y, o.y);
            setInputAttr(GAME_OUT_Z, o.z);
            setInputAttr(GAME_OUT_W, o.w);
            break;
        }
        default:
            break;
    }
}

EffectGraph* PlatformNode::getContainingEffect() { return graph->isEffectGraph(); }

// Ends the pulses whose frame has come and reschedules while one is left. With a touch in frame
// 100 and a whack in 101 ahead of this task, the run in 101 clears TOUCH, keeps WHACK until 102
// and asks for another frame.
void PlatformNode::updateTask() {
    const uint32_t now = getScheduler()->currentFrame;
    if (touchClearFrame != 0 && touchClearFrame <= now) {
        setInputAttr(TOUCH, 0.0f);
        touchClearFrame = 0;
    }
    if (whackClearFrame != 0 && whackClearFrame <= now) {
        setInputAttr(WHACK, 0.0f);
        whackClearFrame = 0;
    }
    if (touchClearFrame != 0 || whackClearFrame != 0) scheduleNextFrame();
}

}  // namespace mud
