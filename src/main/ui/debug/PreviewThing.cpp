/*
 * Holds preview bodies, steps them through their animation queues and draws them with optional
 * marker and bone overlays. addBody gives a body an identifier, shared by its entry here and by
 * the FullBody that poses it; later calls find the entry by that identifier. On every update the
 * clocks move first, then advance() picks queue entries, then the poses are synced. renderSelf
 * reads the entry's display bits: 0 for the body, 1 for the lines to parent bones, then one for
 * each marker and after those one for each bone.
 */
#include "main/ui/debug/PreviewThing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "elem/bent/data/FString.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/Cursor.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"

namespace mud {

PreviewThing::EffectInfo::EffectInfo(PreviewThing* o, Body* b) : owner(o), body(b) {}

// The handle was started with this object as its driver, so it is shut down before the object
// goes.
PreviewThing::EffectInfo::~EffectInfo() { handle.uninit(); }

void PreviewThing::EffectInfo::getEffectOrigin(bent::Mat4f* origin) const {
    owner->getWorldMatrix(origin);
}

// The set is emptied first, so a thing outside any cell, or without a simulation, reports no cells
// rather than old ones.
void PreviewThing::EffectInfo::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    if (owner->getThingCell() != nullptr && g_sim != nullptr)
        cells->add(g_sim->getCellID(owner->getThingCell()));
}

int PreviewThing::EffectInfo::findEffectInput(const char* name) const {
    return body != nullptr ? body->findTransformID(name) : -1;
}

void PreviewThing::EffectInfo::getEffectInput(int input, GenericTransform* t) const {
    if (body != nullptr) body->getTransform(input, t);
}

PreviewThing::PreviewThing()
    : bodies(g_sim != nullptr ? g_sim->gameScheduler : nullptr), lastBodyId(-1) {
    setBucket(6);
    // Of the inherited mask only the extents-changed bit survives; both drawing passes are then
    // added, since renderSelf has work in each.
    renderPassMask = (renderPassMask & RENDER_PASS_EXTENTS_CHANGED) | RENDER_PASS_OPAQUE |
                     RENDER_PASS_TRANSPARENT;
    recalcExtents();
}

PreviewThing::~PreviewThing() {
    // -1 matches every entry. The entries hold their effects by raw pointer, so this call is what
    // deletes them.
    clearBody(-1);
    unschedule();
}

void PreviewThing::getWorldMatrix(bent::Mat4f* out) const {
    orientation.toMatrix4(out);
    out->setTranslation(getCellPosition());
}

// Identifiers count up from 0 and are not reused: after bodies 0 and 1, clearing 1 makes the next
// one 2. lastBodyId moves only once the attachment has succeeded, so a refused body uses up no
// number.
int PreviewThing::addBody(const char* name, int parentId, const char* marker) {
    if (name == nullptr) return -1;
    const twig::BodyResource* r = tandrel::findOrLoadResource<twig::BodyResource>(name, kMetaName);
    if (r == nullptr) return -1;
    const int id = lastBodyId + 1;
    if (!bodies.attachBody(id, r, parentId, marker)) return -1;
    lastBodyId = id;
    // A new entry shows its body but no markers or bones, and stands at -1, before its queue.
    // Inserting at the front moves the other entries, so references into the vector do not survive
    // this call.
    BodyEntry e{id, {}, {}, -1, {}, PLAY_FREE};
    e.display.set(0);
    entries.insert(entries.begin(), e);
    bodies.sync(0.0f);
    recalcExtents();
    scheduleSoon();
    return id;
}

// For "a/b/c" this tries "a/b/sounds/c", then "a/sounds/b/c". A name without a slash has no
// candidate and gives null.
twig::SoundDataResource* PreviewThing::findAnimSound(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string n(name);
    for (size_t at = n.rfind('/'); at != std::string::npos;
         at = at == 0 ? std::string::npos : n.rfind('/', at - 1)) {
        const std::string candidate = n.substr(0, at) + "/sounds" + n.substr(at);
        if (auto* s = findResource<twig::SoundDataResource>(candidate.c_str())) return s;
        // With a slash at the very start, at - 1 would wrap round to npos and the search would
        // begin again from the end.
        if (at == 0) break;
    }
    return nullptr;
}

bool PreviewThing::addAnim(const char* name, int bodyId, bool blend) {
    if (name == nullptr) return false;
    const twig::BodyAnimResource* a =
        tandrel::findOrLoadResource<twig::BodyAnimResource>(name, kMetaName);
    if (a == nullptr) return false;
    // A missing sound is no failure: the entry is queued with null and plays silently.
    twig::SoundDataResource* sound = findAnimSound(name);
    bool added = false;
    for (BodyEntry& e : entries)
        if (matches(e, bodyId)) {
            e.queue.push_back(QueueEntry{a, sound, blend});
            added = true;
        }
    return added;
}

// Queues an entry with a null animation, at which the body waits for the other synced ones. A free
// body becomes synced, and only clearAnims makes it free again; a body already waiting keeps
// waiting.
bool PreviewThing::addSync(int bodyId) {
    bool added = false;
    for (BodyEntry& e : entries)
        if (matches(e, bodyId)) {
            e.queue.push_back(QueueEntry{nullptr, nullptr, false});
            if (e.playState == PLAY_FREE) e.playState = PLAY_SYNCED;
            added = true;
        }
    return added;
}

bool PreviewThing::addEffect(const char* name, int bodyId) {
    for (BodyEntry& e : entries) {
        // The identifier is compared directly, not through matches(), so -1 finds no entry here:
        // an effect belongs to exactly one body.
        if (e.id != bodyId) continue;
        Body* b = bodies.getBody(e.id);
        if (b == nullptr) return false;
        auto* info = new EffectInfo(this, b);
        e.effects.push_back(info);
        twig::CellSet cells;
        info->getEffectCells(&cells);
        bent::Mat4f origin;
        getWorldMatrix(&origin);
        info->handle.init(name, cells, 1, info, &origin, kEffectBucket);
        return true;
    }
    return false;
}

void PreviewThing::clearAnims(int id) {
    for (BodyEntry& e : entries)
        if (matches(e, id)) {
            e.queue.clear();
            // Back at -1, the next advance() starts a refilled queue at its entry 0.
            e.current = -1;
            e.playState = PLAY_FREE;
            bodies.setAnim(e.id, nullptr, 0);
        }
}

void PreviewThing::clearEffects(int id) {
    for (BodyEntry& e : entries)
        if (matches(e, id)) {
            for (EffectInfo* i : e.effects) delete i;
            e.effects.clear();
        }
}

// Effects go before the bodies because each EffectInfo keeps a raw pointer to its Body.
void PreviewThing::clearBody(int id) {
    clearAnims(id);
    clearEffects(id);
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = entries.size(); i-- > 0;)
        if (matches(entries[i], id)) {
            bodies.removeBody(entries[i].id);
            entries.erase(entries.begin() + static_cast<long>(i));
        }
}

void PreviewThing::warp(const bent::Vec3f& pos, const bent::Quat4f& orient, Cell* cell) {
    orientation = orient;
    warpCellPosition(pos, cell);
    // The extents are built from the cell position, so they must follow every move.
    recalcExtents();
}

void PreviewThing::move(const bent::Vec3f& pos, const bent::Quat4f& orient) {
    warp(pos, orient, getThingCell());
}

// The box is a fixed 4 unit cube about the position, whatever the bodies' size: at (1, 0, 5) it
// runs from (-1, -2, 3) to (3, 2, 7).
void PreviewThing::recalcExtents() {
    const bent::Vec3f& p = getCellPosition();
    extents = bent::BoundingBox(bent::Vec3f(p.x - 2, p.y - 2, p.z - 2),
                                bent::Vec3f(p.x + 2, p.y + 2, p.z + 2));
}

// -1 means either that the body is unknown or that its queue has not started.
int PreviewThing::getCurrentAnimIndex(int id) const {
    for (const BodyEntry& e : entries)
        if (e.id == id) return e.current;
    return -1;
}

// Moves one body on by at most one queue entry. It raises waiting when the body stands at a
// synchronisation point, and busy when a synced body is still playing towards one; free bodies
// raise neither, so they hold nobody up.
void PreviewThing::advance(BodyEntry& e, bool& waiting, bool& busy) {
    if (e.queue.empty()) return;
    if (e.playState == PLAY_WAITING) {
        waiting = true;
        return;
    }
    Body* b = bodies.getBody(e.id);
    const unsigned flags = b != nullptr ? b->getAnimFlags() : 0;
    // Only a started entry whose flags are set without ANIM_ENDED counts as still playing. A
    // missing body or zero flags lets the queue move on.
    if (e.current >= 0 && flags != 0 && (flags & ANIM_ENDED) == 0) {
        if (e.playState == PLAY_SYNCED) busy = true;
        return;
    }
    // The queue loops: with three entries, -1 goes to 0, 1 to 2, and 2 back to 0.
    e.current = e.current + 1 < static_cast<int>(e.queue.size()) ? e.current + 1 : 0;
    const QueueEntry& q = e.queue[static_cast<size_t>(e.current)];
    if (q.anim != nullptr) {
        bodies.setAnim(e.id, q.anim, q.blend ? ANIM_RESTART : ANIM_RESTART | ANIM_SNAP);
        if (q.sound != nullptr)
            Sound::playAndRelease(q.sound, 0, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
    } else {
        // Leaving PLAY_SYNCED here keeps the busy test below from counting a body that has
        // arrived.
        e.playState = PLAY_WAITING;
        waiting = true;
    }
    if (e.playState == PLAY_SYNCED) busy = true;
}

// The clocks run before advance() so that it sees animations that ended in this update, and the
// sync comes after it so that newly chosen ones are posed at once.
void PreviewThing::updateTask() {
    scheduleNextFrame();
    bodies.updateAnimClocks();
    size_t queued = 0;
    for (const BodyEntry& e : entries) queued += e.queue.size();
    for (size_t pass = 0; pass <= queued; ++pass) {
        bool waiting = false, busy = false;
        for (BodyEntry& e : entries) advance(e, waiting, busy);
        // Waiting bodies are released together, once no synced body is busy. With queues [A, sync]
        // and [B, sync] and A ending first, the first body waits while B plays. When B ends both
        // are waiting and are released, and the next pass starts A and B in the same update.
        if (!waiting || busy) break;
        for (BodyEntry& e : entries)
            if (e.playState == PLAY_WAITING) e.playState = PLAY_SYNCED;
    }
    bodies.sync(0.0f);
    recalcExtents();
}

int PreviewThing::markerBit(int id, int marker) const {
    const Body* b = bodies.getBody(id);
    if (b == nullptr || marker < 0 || marker >= b->getMarkerCount()) return -1;
    // Bits 0 and 1 belong to the body and the parent lines, so marker 3 has bit 5.
    const int bit = marker + 2;
    return bit < kDisplayBits ? bit : -1;
}

int PreviewThing::boneBit(int id, int bone) const {
    const Body* b = bodies.getBody(id);
    if (b == nullptr || bone < 0 || bone >= b->getBoneCount()) return -1;
    // Bone bits follow the markers: with 10 markers, bone 0 has bit 12 and bone 115 has the last
    // one, 127.
    const int bit = b->getMarkerCount() + 2 + bone;
    return bit < kDisplayBits ? bit : -1;
}

bool PreviewThing::setDisplay(int id, int bit, bool on) {
    // std::bitset::set throws beyond its size. The test also lets the -1 of markerBit or boneBit
    // be passed straight in.
    if (bit < 0 || bit >= kDisplayBits) return false;
    bool found = false;
    for (BodyEntry& e : entries)
        if (matches(e, id)) {
            e.display.set(static_cast<size_t>(bit), on);
            found = true;
        }
    return found;
}

namespace {

const bent::Color4f kLabelLine(0.5f, 0.5f, 1.0f, 1.0f);
constexpr int kRingSegments = 16;

void frameLine(const bent::Mat4f& frame, const bent::Vec3f& a, const bent::Vec3f& b,
               const bent::Color4f& colour) {
    rancid::drawDebugLine(frame.transformPoint(a), frame.transformPoint(b), colour);
}

// The axis-aligned ellipsoid of the radii about the frame's origin, as its
// three principal rings.
void frameEllipsoid(const bent::Mat4f& frame, const bent::Vec3f& r, const bent::Color4f& colour) {
    const float step = 6.2831853f / kRingSegments;
    for (int axis = 0; axis < 3; ++axis) {
        bent::Vec3f prev;
        // The count runs to kRingSegments inclusive, so 17 points give 16 lines and the last point
        // closes the ring. Point 0 only sets prev.
        for (int i = 0; i <= kRingSegments; ++i) {
            const float c = std::cos(step * i), s = std::sin(step * i);
            const bent::Vec3f p = axis == 0   ? bent::Vec3f(0.0f, r.y * c, r.z * s)
                                  : axis == 1 ? bent::Vec3f(r.x * c, 0.0f, r.z * s)
                                              : bent::Vec3f(r.x * c, r.y * s, 0.0f);
            if (i > 0) frameLine(frame, prev, p, colour);
            prev = p;
        }
    }
}

}  // namespace

// Text facing the camera, a font pixel 1/320 of its distance (1 to 15
// units) wide, so that near and far labels read alike.
struct PreviewThing::Labels {
    Labels() : font(ui::getDefaultFont()) {
        // The inverted view matrix places the camera in the world: its first two rows are the
        // camera's right and up, its last the eye. It is read at construction, so Labels must be
        // made anew for each view.
        bent::Mat4f toWorld = rancid_internals::g_viewMatrix;
        toWorld.loadInverseRigid();
        right = toWorld.getRow(0);
        up = toWorld.getRow(1);
        eye = toWorld.getRow(3);
    }
    void draw(const bent::Vec3f& at, const char* text) const {
        if (font == nullptr) return;
        const float d = (at - eye).length();
        // At distance 8 a font pixel is 8/320 = 0.025 units wide; at 40 the clamp holds it at
        // 15/320, about 0.047.
        const float s = (d < 1.0f ? 1.0f : d > 15.0f ? 15.0f : d) / 320.0f;
        // The position and the axes are already in world space.
        rancid::setWorldMatrix(bent::Mat4f::identity);
        ui::setupFontShader(font, bent::Color4f::WHITE);
        ui::Cursor(font, at, up * s, right * s).drawText(text);
        rancid::drawing::flush();
    }
    const twig::FontResource* font;
    bent::Vec3f right, up, eye;
};

PreviewThing::MarkerLabel PreviewThing::markerLabel(const BoneMarker& m) {
    MarkerLabel text;
    text.printf("%s%s", m.data->getName(), m.attrs[7] >= 0.5f ? "*" : "");
    return text;
}

// A marker's attrs hold its rotation in 0 to 3, size by axis in 4 to 6, free value in 7, position
// in 8 to 10 and radius in 11.
void PreviewThing::renderMarkers(const BodyEntry& e, const Body& b, const bent::Mat4f& world,
                                 const Labels& labels) {
    for (int i = 0; i < b.getMarkerCount(); ++i) {
        const int bit = i + 2;
        if (bit >= kDisplayBits) break;
        if (!e.display.test(static_cast<size_t>(bit))) continue;
        const BoneMarker& m = b.markers[i];
        const float* a = m.attrs;
        bent::Mat4f local;
        bent::Quat4f(a[0], a[1], a[2], a[3]).toMatrix4(&local);
        local.setTranslation(bent::Vec3f(a[8], a[9], a[10]));
        // Matrices apply from left to right: marker to body, body root, then the thing's place in
        // the world.
        const bent::Mat4f space = local * b.rootMatrix * world;
        const bent::Vec3f o(0.0f, 0.0f, 0.0f);
        frameLine(space, o, bent::Vec3f(0.25f * a[4], 0.0f, 0.0f), bent::Color4f::RED);
        frameLine(space, o, bent::Vec3f(0.0f, 0.25f * a[5], 0.0f), bent::Color4f::GREEN);
        frameLine(space, o, bent::Vec3f(0.0f, 0.0f, 0.25f * a[6]), bent::Color4f::BLUE);
        // A radius of 2 with size (1, 0.5, 1) gives radii (2, 1, 2); a radius of zero draws no
        // rings.
        if (a[11] > 0.0f)
            frameEllipsoid(space, bent::Vec3f(a[11] * a[4], a[11] * a[5], a[11] * a[6]),
                           bent::Color4f::CYAN);
        const bent::Vec3f at(-0.25f, -0.25f, -0.25f);
        frameLine(space, o, at, bent::Color4f::WHITE);
        labels.draw(space.transformPoint(at), markerLabel(m).c_str());
    }
}

void PreviewThing::renderBones(const BodyEntry& e, const Body& b, const bent::Mat4f& world,
                               const Labels& labels) {
    const int first = b.getMarkerCount() + 2;
    for (int i = 0; i < b.getBoneCount() && first + i < kDisplayBits; ++i) {
        if (!e.display.test(static_cast<size_t>(first + i))) continue;
        const Bone& bone = b.bones[i];
        // A bone's local matrix is relative to its parent, so its lines are drawn in the parent's
        // frame; a bone without a parent uses the body's root.
        const bent::Mat4f space =
            (bone.parent != nullptr ? bone.parent->world : b.rootMatrix) * world;
        const bent::Vec3f pos = bone.local.getTranslation();
        frameLine(space, pos, pos + bone.local.getRow(0) * 0.1f, bent::Color4f::RED);
        frameLine(space, pos, pos + bone.local.getRow(1) * 0.1f, bent::Color4f::GREEN);
        frameLine(space, pos, pos + bone.local.getRow(2) * 0.1f, bent::Color4f::BLUE);
        const bent::Vec3f at = pos + bent::Vec3f(0.0f, 0.0f, -0.5f);
        frameLine(space, pos, at, kLabelLine);
        labels.draw(space.transformPoint(at), bone.data->getName());
        // The line from the parent's origin needs bit 1 as well as the bone's own bit, tested
        // above.
        if (bone.parent != nullptr && e.display.test(1))
            frameLine(space, bent::Vec3f(0.0f, 0.0f, 0.0f), pos, bent::Color4f::WHITE);
    }
}

void PreviewThing::renderSelf(int pass, const RenderableInfo&) {
    bent::Mat4f m;
    getWorldMatrix(&m);
    for (const BodyEntry& e : entries) {
        Body* b = bodies.getBody(e.id);
        if (b == nullptr) continue;
        if (e.display.test(0)) {
            // Set again for each entry, because drawing a label leaves the identity as world
            // matrix.
            rancid::setWorldMatrix(m);
            if (pass & RENDER_PASS_OPAQUE) b->renderSelf(this, false, false, 1.0f, 0);
            if (pass & RENDER_PASS_TRANSPARENT) b->renderSelf(this, true, false, 1.0f, 0);
        }
        // The shift drops the body's bit, so overlays also show on a hidden body. Keeping them to
        // the opaque pass avoids drawing them again in the transparent one.
        if ((pass & RENDER_PASS_OPAQUE) != 0 && (e.display >> 1).any()) {
            const Labels labels;
            renderMarkers(e, *b, m, labels);
            renderBones(e, *b, m, labels);
        }
    }
}

}  // namespace mud
