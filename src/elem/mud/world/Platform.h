#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/world/Thing.h"
#include "elem/resdata/GroundType.h"

namespace bent {
class VAllocator;
}

namespace game {
class TandrelPlatform;
}

namespace twig {
class CollisionSectionResource;
class RenderMeshData;
}  // namespace twig

namespace mud {

class EffectDriver;
class MessageHandler;
class RenderMeshInstance;
class ShaderResourceMap;

// What to make a platform of.
struct PlatformInit {
    // The kind is its first word; may be null.
    const char* typeName = nullptr;
    MessageHandler* handler = nullptr;
    int meshCount = 0;
    const twig::RenderMeshData* meshes = nullptr;
    uint32_t collideWith = 0;
    const twig::CollisionSectionResource* collision = nullptr;
    bool inEffect = false;
    bent::VAllocator* allocator = nullptr;
};

// Scenery a node graph places and moves: it draws its meshes, answers the
// world's collision questions in its own frame, reports how its matrix
// moved so that what stands on it is carried, and lends its ground type to
// what touches it. A singular matrix answers no collision and no motion.
class Platform : public Thing {
public:
    // Things with this feature are platforms whose whack output is wired.
    static constexpr uint32_t kWhackedFeature = 0x10000000;
    static constexpr uint32_t kObstacleFeature = 0x20000000;

    explicit Platform(const PlatformInit& init);
    ~Platform() override;
    // Made on its init's allocator, so freed through it.
    void releaseThing() override;

    void onCellChanged(Cell* old, Cell* now) override;
    Platform* isPlatform() override;
    // The game's platform, or null for any other kind.
    virtual game::TandrelPlatform* isTandrelPlatform();
    // A walker's footstep on this platform at the point (foot 0 left, else
    // right). False when the platform has no steps of its own, so the walker
    // plays its own.
    virtual bool playFootfall(int foot, Thing* walker, const bent::Vec3f& position);
    bent::Vec3f worldToLocal(const bent::Vec3f& p) const override;
    bent::Vec3f localToWorld(const bent::Vec3f& p) const override;
    bent::Quat4f getOrient() const override;
    bent::Vec3f getVelocity() const override;
    bent::Vec3f getPointVelocity(const bent::Vec3f& p) const override;
    bool isMovablePlatform() const override;
    bool collideMovingSphere(const MovingSphereCollisionData& data,
                             SimCollisionResult* out) const override;
    bool containsPoint(Thing* asker, const bent::Vec3f& point, unsigned mask,
                       twig::TwigCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf, unsigned mask,
                    twig::TwigCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, unsigned mask,
                    SimCollisionResult* out) const override;
    bool collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                       SimCollisionResult* out) const override;
    bool collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                        SimCollisionResult* out) const override;
    EffectGraph* getContainingEffect() override;
    void onMessage(const Message& message) override;

    virtual void setEffectDriver(EffectDriver* driver);
    virtual void setAlpha(float alpha);
    virtual void onPlatformInputChanged(float x, float y, float z, float w);
    virtual void setGroundType(const twig::GroundType& g);
    virtual twig::GroundType getGroundType() const;
    virtual bool canRecieveShadows() const;

    void setMatrix(const bent::Mat4f& m);
    const bent::Mat4f& inverseXform();
    const bent::Mat4f& inverseXformConst() const;
    const bent::Mat4f& lastInverseXform();
    const bent::Mat4f& lastInverseXformConst() const;

    void setLODAlpha(float alpha);
    void setSortOffset(float offset);
    void setLightAsCritter(bool on);
    void useShaderResourceMap(const ShaderResourceMap& map, bool fromRecord);
    void setDynamicCells(const twig::CellSet& cells);

    // Whether the latest move fell in the scheduler's current frame.
    bool movedThisFrame() const;
    // False for a matrix with no usable inverse.
    bool isInvertible() const;

    bent::Mat4f xform;
    bent::Mat4f lastXform;
    mutable bent::Mat4f invXform;
    mutable bent::Mat4f lastInvXform;
    mutable uint32_t invValid;
    mutable uint32_t lastInvValid;
    uint32_t lastMoveFrame;
    uint32_t collideWith;
    twig::GroundType groundType;
    MessageHandler* handler;
    float pushRadial;
    const twig::CollisionSectionResource* collision;
    bent::VAllocator* allocator;
    int meshCount;
    RenderMeshInstance* meshInstances;
    bent::WeakPtr<EffectDriver> effectDriver;

private:
    mutable bool m_invertible;
    // The seconds of the frame; 0 when there is no usable frame.
    float frameDt() const;
    bool gatesPass(unsigned mask, const Thing* asker) const;
    void pushAt(const bent::Vec3f& at, twig::GroundType* g) const;
};

using PlatformFactory = Platform* (*)(const PlatformInit&);

// A null name sets the default factory; a name is cut to 259 characters
// and replaces an earlier registration.
void registerPlatformFactory(const char* name, PlatformFactory factory);
// The factory of the type name's first word, else the default one, else a
// plain platform from the init record's allocator.
Platform* makePlatform(const PlatformInit& init);

}  // namespace mud
