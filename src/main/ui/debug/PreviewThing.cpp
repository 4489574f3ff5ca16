#include "main/ui/debug/PreviewThing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"

namespace mud {

PreviewThing::EffectInfo::EffectInfo(PreviewThing* o, Body* b) : owner(o), body(b) {}

PreviewThing::EffectInfo::~EffectInfo() { handle.uninit(); }

void PreviewThing::EffectInfo::getEffectOrigin(bent::Mat4f* origin) const {
    owner->getWorldMatrix(origin);
}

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
    renderPassMask = (renderPassMask & RENDER_PASS_EXTENTS_CHANGED) | RENDER_PASS_OPAQUE |
                     RENDER_PASS_TRANSPARENT;
    recalcExtents();
}

PreviewThing::~PreviewThing() {
    clearBody(-1);
    unschedule();
}

void PreviewThing::getWorldMatrix(bent::Mat4f* out) const {
    orientation.toMatrix4(out);
    out->setTranslation(getCellPosition());
}

int PreviewThing::addBody(const char* name, int parentId, const char* marker) {
    if (name == nullptr) return -1;
    const twig::BodyResource* r = tandrel::findOrLoadResource<twig::BodyResource>(name, kMetaName);
    if (r == nullptr) return -1;
    const int id = lastBodyId + 1;
    if (!bodies.attachBody(id, r, parentId, marker)) return -1;
    lastBodyId = id;
    BodyEntry e{id, {}, {}, -1, {}, PLAY_FREE};
    e.display.set(0);
    entries.insert(entries.begin(), e);
    bodies.sync(0.0f);
    recalcExtents();
    scheduleSoon();
    return id;
}

twig::SoundDataResource* PreviewThing::findAnimSound(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string n(name);
    for (size_t at = n.rfind('/'); at != std::string::npos;
         at = at == 0 ? std::string::npos : n.rfind('/', at - 1)) {
        const std::string candidate = n.substr(0, at) + "/sounds" + n.substr(at);
        if (auto* s = findResource<twig::SoundDataResource>(candidate.c_str())) return s;
        if (at == 0) break;
    }
    return nullptr;
}

bool PreviewThing::addAnim(const char* name, int bodyId, bool blend) {
    if (name == nullptr) return false;
    const twig::BodyAnimResource* a =
        tandrel::findOrLoadResource<twig::BodyAnimResource>(name, kMetaName);
    if (a == nullptr) return false;
    twig::SoundDataResource* sound = findAnimSound(name);
    bool added = false;
    for (BodyEntry& e : entries)
        if (matches(e, bodyId)) {
            e.queue.push_back(QueueEntry{a, sound, blend});
            added = true;
        }
    return added;
}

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

void PreviewThing::clearBody(int id) {
    clearAnims(id);
    clearEffects(id);
    for (size_t i = entries.size(); i-- > 0;)
        if (matches(entries[i], id)) {
            bodies.removeBody(entries[i].id);
            entries.erase(entries.begin() + static_cast<long>(i));
        }
}

void PreviewThing::warp(const bent::Vec3f& pos, const bent::Quat4f& orient, Cell* cell) {
    orientation = orient;
    warpCellPosition(pos, cell);
    recalcExtents();
}

void PreviewThing::move(const bent::Vec3f& pos, const bent::Quat4f& orient) {
    warp(pos, orient, getThingCell());
}

void PreviewThing::recalcExtents() {
    const bent::Vec3f& p = getCellPosition();
    extents = bent::BoundingBox(bent::Vec3f(p.x - 2, p.y - 2, p.z - 2),
                                bent::Vec3f(p.x + 2, p.y + 2, p.z + 2));
}

int PreviewThing::getCurrentAnimIndex(int id) const {
    for (const BodyEntry& e : entries)
        if (e.id == id) return e.current;
    return -1;
}

void PreviewThing::advance(BodyEntry& e, bool& waiting, bool& busy) {
    if (e.queue.empty()) return;
    if (e.playState == PLAY_WAITING) {
        waiting = true;
        return;
    }
    Body* b = bodies.getBody(e.id);
    const unsigned flags = b != nullptr ? b->getAnimFlags() : 0;
    if (e.current >= 0 && flags != 0 && (flags & ANIM_ENDED) == 0) {
        if (e.playState == PLAY_SYNCED) busy = true;
        return;
    }
    e.current = e.current + 1 < static_cast<int>(e.queue.size()) ? e.current + 1 : 0;
    const QueueEntry& q = e.queue[static_cast<size_t>(e.current)];
    if (q.anim != nullptr) {
        bodies.setAnim(e.id, q.anim, q.blend ? ANIM_RESTART : ANIM_RESTART | ANIM_SNAP);
        if (q.sound != nullptr)
            Sound::playAndRelease(q.sound, 0, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
    } else {
        e.playState = PLAY_WAITING;
        waiting = true;
    }
    if (e.playState == PLAY_SYNCED) busy = true;
}

void PreviewThing::updateTask() {
    scheduleNextFrame();
    bodies.updateAnimClocks();
    size_t queued = 0;
    for (const BodyEntry& e : entries) queued += e.queue.size();
    for (size_t pass = 0; pass <= queued; ++pass) {
        bool waiting = false, busy = false;
        for (BodyEntry& e : entries) advance(e, waiting, busy);
        if (!waiting || busy) break;
        for (BodyEntry& e : entries)
            if (e.playState == PLAY_WAITING) e.playState = PLAY_SYNCED;
    }
    bodies.sync(0.0f);
    recalcExtents();
}

void PreviewThing::renderSelf(int pass, const RenderableInfo&) {
    bent::Mat4f m;
    getWorldMatrix(&m);
    for (const BodyEntry& e : entries) {
        if (!e.display.test(0)) continue;
        Body* b = bodies.getBody(e.id);
        if (b == nullptr) continue;
        rancid::setWorldMatrix(m);
        if (pass & RENDER_PASS_OPAQUE) b->renderSelf(this, false, false, 1.0f, 0);
        if (pass & RENDER_PASS_TRANSPARENT) b->renderSelf(this, true, false, 1.0f, 0);
    }
}

}  // namespace mud
