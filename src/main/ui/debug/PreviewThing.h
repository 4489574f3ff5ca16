#pragma once

#include <bitset>
#include <vector>

#include "elem/bent/data/FString.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/mud/body/FullBody.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/RenderableThing.h"

namespace twig {
class BodyAnimResource;
class SoundDataResource;
}  // namespace twig

namespace mud {

// The character preview's stand-in: one or more bodies that play queued
// animations in a loop with their sounds, and effects started on them. It
// has no control, physics or collision of its own.
//
// Settled here:
// - One update runs at most one pass per queued entry plus one, so a queue
//   of synchronisation points alone (or animations that end at once) can
//   never spin a frame for ever.
// - Effects start in bucket 9, the bucket menu effects use.
// - A body without clips simply holds its pose: an empty queue is left
//   alone, and an animation missing from the disc is refused.
// - A bone's label hangs 0.5 below the bone's own position in its parent's
//   frame, so siblings' labels do not pile up at the parent.
// - Labels are drawn with the markers and bones, facing the camera: the
//   level's own label list is drawn after the heads-up display has set up
//   its 2D view, where world places mean nothing.
// - A marker's sphere is the ellipsoid of its radius times its size on each
//   axis, drawn as three rings of debug lines.
class PreviewThing : public RenderableThing {
public:
    static constexpr int kDisplayBits = 128;
    static constexpr int kEffectBucket = 9;
    enum PlayState { PLAY_FREE = 0, PLAY_SYNCED = 1, PLAY_WAITING = 2 };
    static constexpr const char* kMetaName = "animlist";

    struct QueueEntry {
        const twig::BodyAnimResource* anim;  // null: a synchronisation point
        twig::SoundDataResource* sound;
        bool blend;
    };

    class EffectInfo : public EffectDriver {
    public:
        EffectInfo(PreviewThing* owner, Body* body);
        ~EffectInfo() override;
        void getEffectOrigin(bent::Mat4f* origin) const override;
        void getEffectCells(twig::CellSet* cells) const override;
        int findEffectInput(const char* name) const override;
        void getEffectInput(int input, GenericTransform* t) const override;

        EffectHandle handle;
        PreviewThing* owner;
        Body* body;
    };

    struct BodyEntry {
        int id;
        std::bitset<kDisplayBits> display;
        std::vector<QueueEntry> queue;
        int current;  // index into the queue; -1 before the first
        std::vector<EffectInfo*> effects;
        int playState;
    };

    PreviewThing();
    ~PreviewThing() override;

    void updateTask() override;
    bent::Quat4f getOrient() const override { return orientation; }
    void getWorldMatrix(bent::Mat4f* out) const;
    void renderSelf(int pass, const RenderableInfo& info) override;
    const bent::BoundingBox& getRenderExtents() const override { return extents; }
    bool isACritter() override { return false; }

    // The new body's identifier, or -1 when the body cannot be found.
    int addBody(const char* name, int parentId, const char* marker);
    bool addAnim(const char* name, int bodyId, bool blend);
    bool addSync(int bodyId);
    bool addEffect(const char* name, int bodyId);
    void clearAnims(int id);
    void clearEffects(int id);
    void clearBody(int id);
    void warp(const bent::Vec3f& pos, const bent::Quat4f& orient, Cell* cell);
    void move(const bent::Vec3f& pos, const bent::Quat4f& orient);
    void recalcExtents();

    // The sound of an animation: for each "/" from the last, the name with
    // "/sounds" put before it; null when none is loaded.
    static twig::SoundDataResource* findAnimSound(const char* animName);
    const std::vector<BodyEntry>& getEntries() const { return entries; }
    FullBody& getBodies() { return bodies; }
    int getCurrentAnimIndex(int id) const;
    // The display bit of marker or bone i of a body, or -1 when the body is
    // missing, i is out of its range or the bit lies beyond the set.
    int markerBit(int id, int marker) const;
    int boneBit(int id, int bone) const;
    // Sets or clears a display bit of the matching entries (-1: all);
    // false when the bit is outside the set or nothing matched.
    bool setDisplay(int id, int bit, bool on);
    // A marker's label: its name, starred while its free value is at least
    // one half.
    using MarkerLabel = bent::FString<64>;
    static MarkerLabel markerLabel(const BoneMarker& marker);

    FullBody bodies;
    std::vector<BodyEntry> entries;  // newest first
    bent::BoundingBox extents;
    bent::Quat4f orientation;
    int lastBodyId;

private:
    static bool matches(const BodyEntry& e, int id) { return id == -1 || e.id == id; }
    void advance(BodyEntry& e, bool& waiting, bool& busy);
    struct Labels;
    void renderMarkers(const BodyEntry& e, const Body& b, const bent::Mat4f& world,
                       const Labels& labels);
    void renderBones(const BodyEntry& e, const Body& b, const bent::Mat4f& world,
                     const Labels& labels);
};

}  // namespace mud
