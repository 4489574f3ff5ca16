#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/geometry/RenderParams.h"

namespace twig {
class SurfaceResource;
// Index into the projector blend tables (0..3).
using ProjectorBlend = int;
}  // namespace twig

namespace mud {

// A texture projected onto the drawables around its source: a character's
// blob or rendered silhouette, or a projector's texture under a placed
// matrix. Its bounds (the drawable bounds, which getRenderExtents returns)
// are the volume it falls into. It lives in the shadow lists of cells and
// is never registered as a drawable itself.
//
// Settled here:
// - The projector blend starts at 2 and is held to 0..3.
// - A size that is not positive, and a projector matrix that is singular
//   or not finite, are refused (the shadow keeps its last projection; a
//   projector without one is off).
// - A look-at whose up vector is parallel to the direction takes another.
// - Destruction detaches the shadow from every receiver, the fallback
//   list, the frame's dynamic list and the shadow list of every cell of the
//   level's graph.
// - In the fallback pass a blob shadow (not a projector, no buffer of its
//   own) draws as a silhouette does: black by the texture's alpha.
// - A shadow is appended to the frame's dynamic list once per frame.
// - A character's own texture is drawn again only when its caster's
//   silhouette key, the projection or the blur's options changed; a caster
//   without a key is drawn every frame.
class Shadow : public Renderable {
public:
    static constexpr int TEXTURE_SIZE = 64;
    static constexpr int kBigBufferSize = 128;

    Shadow();
    ~Shadow() override;

    const bent::BoundingBox& getRenderExtents() const override { return bounds; }

    void initializeDynamicData(Renderable* caster, float maxDistance, float size, float depthOffset,
                               twig::SurfaceResource* texture);
    // False (nothing changed) for a singular or non-finite matrix.
    bool setCustomAttributes(const bent::Mat4f& m, twig::SurfaceResource* texture, float strength,
                             twig::ProjectorBlend blend, int frame);

    bool updateShadow(int frame);
    bool checkMaxDistance(const bent::Vec3f& eye, float* distance);
    void calculateProjectionData();
    bool renderShadowTexture();
    // The fallback pass's blend mode and the texture stage's operation.
    int getBlendMode() const;
    int getBlendOp() const;

    // Every receiver drops the shadow; the list empties.
    void detachFromReceivers();
    // Appends once; false when already a receiver.
    bool addReceiver(Renderable* r);
    void removeReceiver(Renderable* r);
    // Once per frame: true when the frame's dynamic list should take it.
    bool stampDynamicFrame(int frame);

    // How far down the ground lies under a character: the hit fraction t
    // of a probe of half height + 2.0 from its position, and its half
    // height; false when nothing is hit. The game installs it.
    using GroundProbe = bool (*)(Renderable* caster, float* t, float* halfHeight);
    static void setGroundProbe(GroundProbe probe);

    // Makes the shared 128 x 128 silhouette buffer once.
    static void initShadows();
    static twig::SurfaceResource* getBigShadowColorBuffer();

    // The fallback pass: shadows drawn after the opaque pass over the
    // primitives that could not take them as stages.
    static void registerFallBackFor(Shadow* s, const rancid::RenderParams& params);
    void registerFallBack(const rancid::RenderParams& params) { registerFallBackFor(this, params); }
    static void clearFallBacks();
    static void renderFallBacks();
    static void shouldBeNoFallBacks() {}
    static int getFallBacksLeft();

    int lastUpdateFrame;
    int dynamic;
    int projector;
    int projectionChanged;
    float size;
    float depthOffset;
    float strength;
    float silhouetteAlpha;
    float maxDistance;
    twig::ProjectorBlend projectorBlend;
    twig::SurfaceResource* ownColorBuffer;
    twig::SurfaceResource* texture;
    bent::Mat4f projectionMatrix, viewMatrix, textureMatrix;
    Renderable* caster;
    // Drawables the shadow never falls on (a drop shadow's own critter and
    // the child riding on its back); only compared, never followed, so they
    // may outlive what they name.
    const Renderable* spared[2] = {nullptr, nullptr};
    bool spares(const Renderable* r) const { return r == spared[0] || r == spared[1]; }
    std::vector<Renderable*> receivers;
    bent::Vec3f lightDirection;
    int textureSize;

    // Fallback links: the next shadow of the list, and the first entry.
    Shadow* nextFallBack;
    int firstFallBack;
    bool inFallBackList;
    // The frame in which the dynamic list last took this shadow.
    int dynamicFrame;

    // What the own texture was last drawn from. While the caster's key, the
    // projection and the blur's options stand, the texture is kept and not
    // drawn again.
    struct TextureInputs {
        uint64_t casterKey;
        float view[16], projection[16];
        int alpha, blurScale, blurRotation, size;
        float silhouetteAlpha;
    };
    TextureInputs drawnFrom;
    bool textureKept;

private:
    bool textureInputs(TextureInputs* in);
};

}  // namespace mud
