#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/body/AnimFlags.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/RenderableThing.h"
#include "main/critters/HeldAttachment.h"

namespace mud {
class Body;
struct Bone;
struct BoneMarker;
class Sound;
class CritterOwner;
class Shadow;
}  // namespace mud
namespace twig {
class BodyAnimResource;
class NodeGraphResource;
class SoundDataResource;
}  // namespace twig

namespace game {
class Critter;
}

// A critter is weakly referable as a thing and as an effect driver; weak
// pointers to a critter go through its thing.
template <>
struct bent::WeakTarget<game::Critter> {
    using type = mud::Thing;
};

namespace game {

namespace nav {
struct Cell;
class CellSearch;
struct Path;
}  // namespace nav

class AudioPuppetTask;
class CritterControl;
struct CritterInit;
class HitzoneInterface;
class Invention;
struct Popsicle;
class Species;
class Stilts;

// Every animated character: the children, companions, enemies and animals.
// A thing in the world that is also drawn and drives effects, with the data
// of its species, a skeletal body (none when the species has no body),
// hit points, an optional projected shadow, four light records and one
// control that gives it behaviour.
//
// Settled here:
// - The position (getPos) is the critter's own: the centre used for
//   collision and navigation, whatever its box in the thing tree is.
// - An animation id outside the registry leaves the current animation
//   playing. An animation the species lacks counts as finished at once
//   (isAnimFinished), and is reported once per species and id, so a state
//   that waits for its end still leaves.
// - Health: the percentage is 0 while the maximum is 0 or less; a set
//   fraction is taken within [0, 1] (NaN as 0); decreaseHealth ignores
//   amounts of 0 or less.
// - A scale of 0 or less (or not finite) is refused: the old one stays.
// - Light records that could not be made are null and skipped.
class Critter : public mud::RenderableThing, public mud::EffectDriver {
public:
    static constexpr int kLights = 4;
    static constexpr uint32_t kShadowPass = 64;
    // Damage amounts up to this one are dropped while invulnerable.
    static constexpr int32_t kInvulnerableBelow = 100;
    // Effect inputs of the critter itself.
    static constexpr int kHitLocationInput = 0x8001;
    static constexpr int kWaterSurfaceInput = 0x8002;
    static constexpr int kMessageStartTargetEffect = 31;
    static constexpr int kMessageStopTargetEffect = 32;

    enum ATTACH_RET { ATTACH_OK = 0, ATTACH_NO_MARKER = 1, ATTACH_NO_EFFECT = 2 };

    explicit Critter(const CritterInit& init);
    // A critter of no species, as an empty creation record makes it.
    Critter();
    ~Critter() override;

    // The registry of live critters.
    static Critter* findCritter(unsigned int id);
    static Critter* findByGenerator(const char* ownerName, int index);
    static const std::vector<Critter*>& getCritterList();
    static int getTotal();
    static int getShadowTotal();
    static unsigned int sNextUniqueID;

    // Thing.
    void updateTask() override;
    Critter* isCritter() override { return this; }
    bent::Vec3f worldToLocal(const bent::Vec3f& p) const override;
    bent::Vec3f localToWorld(const bent::Vec3f& p) const override;
    bent::Vec3f getPos() const override { return position; }
    bent::Quat4f getOrient() const override { return orientation; }
    bent::Vec3f getVelocity() const override;
    float getCollisionRadius() const override;
    bool collideMovingSphere(const mud::MovingSphereCollisionData& data,
                             mud::SimCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf, unsigned mask,
                    twig::TwigCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, unsigned mask,
                    mud::SimCollisionResult* out) const override;
    bool collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                       mud::SimCollisionResult* out) const override;
    bool collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                        mud::SimCollisionResult* out) const override;
    void getCameraTargetInfo(mud::CameraTargetInfo* info) const override;
    void onMessage(const mud::Message& message) override;
    void destroyThing() override;
    virtual void recalcExtents();
    virtual void registerAttachedCritter(Critter* c);
    virtual void deregisterAttachedCritter(Critter* c);

    // Drawable.
    float getMaxDistance() override;
    void renderSelf(int pass, const mud::RenderableInfo& info) override;
    void renderSelfShader(int pass, mud::GameShader* shader) override;
    // What renderSelfShader draws: the world matrix, the body's bones and
    // width, the shadow alpha, and the keys of the effects and critters
    // attached (false when one of them cannot tell).
    bool getSilhouetteKey(uint64_t* key) override;
    const bent::BoundingBox& getRenderExtents() const override { return renderExtents; }
    bool isACritter() override { return true; }
    bool receivesShadows() override { return true; }
    mud::Thing* getThing() override { return this; }

    // Effect driver.
    void getEffectOrigin(bent::Mat4f* origin) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    int findEffectInput(const char* name) const override;
    void getEffectInput(int input, mud::GenericTransform* t) const override;
    void registerEffectRenderable(mud::Renderable* r) override;
    void deregisterEffectRenderable(mud::Renderable* r) override;

    // The ground probe: other critters are never ground; a squad critter
    // also finds ground under four points around its centre.
    bool zProbe(const bent::Vec3f& from, const bent::Vec3f& to, unsigned mask,
                mud::SimCollisionResult* result) const;
    bent::Vec3f getCameraTargetPoint() const;
    mud::Thing* getTargetThing() const;

    // Health.
    void setHealthPercent(float fraction);
    float getHealthPercent() const;
    bool decreaseHealth(int amount);

    // Animation.
    void setAnim(int id, unsigned int flags, int soundFlags);
    // True when the current animation has played out, or the species has
    // no resource for it.
    bool isAnimFinished() const;
    int getAnimId() const { return animId; }

    // Placement; each ends with recalcExtents.
    void warp(const bent::Vec3f& p, const char* marker, const bent::Vec3f& originPoint,
              const bent::Quat4f& q, mud::Cell* cell, nav::Cell* nav);
    void warp(const bent::Vec3f& p, const bent::Quat4f& q, mud::Cell* cell);
    void move(float dt, bent::Vec3f p, const char* marker, const bent::Vec3f& originPoint,
              const bent::Quat4f& q);
    void move(float dt, const bent::Vec3f& p, const bent::Quat4f& q);
    void adjustOrigin(const bent::Vec3f& d);
    void setScale(float s);
    void getWorldMatrix(bent::Mat4f* out) const;
    void getWorldMatrixNoScale(bent::Mat4f* out) const;
    float minimumZRadius() const;
    float bodyZRadius() const;
    // The collision shape the critter moves with: its own once a mission
    // resized it (a scripted crawl), else its species'; null for neither.
    // Settled here: a resize changes this critter only, never its species.
    const Popsicle* getPopsicle() const;
    void setOwnPopsicle(const Popsicle& p);

    // Navigation. The cell is looked for only once navigation is enabled.
    void enableNavigation(unsigned int mask);
    bool isNavigationAvailable() const { return navPath != nullptr && navCell != nullptr; }
    // The nearest usable cell of the position (or of p) becomes navCell;
    // returns navCell, null on none.
    nav::Cell* findCurrentNavCell();
    nav::Cell* findAndSetNavCell(const bent::Vec3f& p);
    bool buildNavPath(nav::Cell* cell, const bent::Vec3f& point, unsigned int extra);
    bool buildNavPath(Critter* other);
    void updateNavPathPosn();
    void setCurrentNavCell(const nav::CellSearch& search);
    unsigned int getNavAttributes() const;

    // Held items. The inventions make them, so activateInvention,
    // attachThing and activateStilts are defined with the inventions
    // (inventions/CritterAttachments.cpp); the critter itself only holds
    // them through HeldAttachment.
    void activateInvention(const char* name);
    void deactivateInvention();
    void deactivateAllInventions();
    // Replaces the held item (null: none), which is then shown.
    void attachReadyMadeThing(HeldAttachment* p);
    Invention* getInvention() const {
        return invention != nullptr ? invention->asInvention() : nullptr;
    }
    Stilts* getStilts() const { return stiltPair != nullptr ? stiltPair->asStilts() : nullptr; }
    // A held thing of that graph at that node (no graph: deletes the held
    // item); anything but ATTACH_OK changes nothing.
    int attachThing(const char* nodeName, const char* effectName);
    void activateStilts();
    void deactivateStilts();
    void retractStilts();
    // True without stilts.
    bool areStiltsFullyRetracted() const;

    // Messages to every thing whose bounds meet the sphere's box; whether
    // any was found.
    bool broadcastMessage(const bent::Vec3f& centre, float radius, const mud::Message& m,
                          bool crittersOnly);
    // World position of a named effect input, and its fourth value.
    void calcNamedJointInfo(const char* name, float out[4]) const;
    void getLocalTransform(const char* name, bent::Mat4f* out) const;

    // Effects.
    void startTargetEffect();
    void stopTargetEffect();
    void startDefaultEffect();

    void countOwnerDead();

    // The tick (CritterUpdate.cpp). Bucket 6 runs sounds, blink, fields,
    // touches and the hibernation trigger before the control moves the
    // critter in bucket 7; bucket 8 brings the skeleton up to date and
    // turns the head.
    //
    // Settled here:
    // - Without an active camera the critter counts as near (it never
    //   falls asleep) and its animation sounds are not started.
    // - A fading sound loses 2/3 of the frame's length in volume each
    //   tick, from the current frame length.
    // - A looping animation sound that is waiting to start counts as
    //   playing; one whose voice was taken starts again.
    // - The head turn snaps when the species' rate is 0 or less, and
    //   holds still while the thing sits at the critter's own position.
    //   The turned head bone stays hand-set until the next tick's phase 2.
    void setAnimSound(twig::SoundDataResource* sound, bool looping, int flags);
    void setAnimEffect(twig::NodeGraphResource* graph);
    void updateAnimSound();
    void lookAtThing(mud::Thing* thing);
    void handleDamageOnTouch();
    void flashInvulnerable();
    void handleColorOverride();
    void syncSkeleton();
    void updateTalkCritter();
    // Speaks a dialog line, moving the jaw with its lip-sync block; a line
    // already spoken is cut.
    void talkCritter(const char* dialog);
    // Leaves the world for the level's sleep handler as a sleeping record
    // (SleepHandler.cpp); the owner is not told of a death, the tick stops.
    void hibernate();
    static void setBoneToOrient(mud::Bone* bone, const bent::Quat4f& q);
    static float clampToClosestExtrema(float v, float a, float b);
    static float clampToAbsPi(float angle);
    // clampToAbsPi without the guard: a non-finite angle stays non-finite.
    static float wrapToAbsPi(float angle);
    // An angle difference into -pi .. pi by the remainder, pi itself kept;
    // 0 for a non-finite one.
    static float wrapAngle(float angle);
    // The volume a fading animation sound loses per tick at this frame
    // length.
    static float fadeStep(float frameSeconds);

    // The fields, in the order the rest of the game knows them.
    bent::WeakPtr<mud::Thing> targetLink;
    bent::WeakPtr<mud::Thing> lookAtLink;
    float headLookWeight = 0.0f;
    int32_t headLookState = 0;
    bent::Vec3f headLookAxis;
    bent::Quat4f headLookRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Species* species = nullptr;
    mud::Body* body = nullptr;
    CritterControl* control = nullptr;
    uint32_t uniqueId = 0;
    float cameraDistance = 0.0f;
    float scale = 1.0f;
    bent::Vec3f position;
    bent::Quat4f orientation{0.0f, 0.0f, 0.0f, 1.0f};
    bent::Vec3f origin;
    bent::BoundingBox renderExtents;
    bent::WeakPtr<mud::CritterOwner> ownerLink;
    int32_t ownerIndex = -1;
    int32_t animId = -1;
    twig::BodyAnimResource* animResource = nullptr;
    mud::Sound* animSound = nullptr;
    mud::Sound* fadingAnimSound = nullptr;
    bool animSoundLooping = false;
    mud::EffectHandle animEffect;
    mutable float cameraGroundZ = 0.0f;
    mutable float lastCameraGroundZ = 0.0f;
    HeldAttachment* invention = nullptr;  // an Invention
    HeldAttachment* stiltPair = nullptr;  // Stilts
    nav::Path* navPath = nullptr;
    nav::Cell* navCell = nullptr;
    uint32_t navMask = 0;
    int32_t navUnsafe = 0;
    const mud::BoneMarker* damageMarkers[2] = {nullptr, nullptr};
    int32_t hitPoints = 1;
    int32_t maxHitPoints = 1;
    mud::EffectHandle defaultEffect;
    mud::EffectHandle spareEffect;
    mud::EffectHandle targetEffect;
    std::vector<mud::Renderable*> effectRenderables;
    std::vector<Critter*> attachedCritters;
    bent::Vec3f hitLocation;
    bent::Vec3f hitDirection{0.0f, 1.0f, 0.0f};
    float sleepTimer = 0.0f;
    float lod = 0.0f;
    float targetLod = 0.0f;
    float alpha = 1.0f;
    float nearFade = 1.0f;
    int32_t attacking = 0;
    // Set while an attack mission lives or after a noise was heard; an
    // alerted enemy detects the children without seeing them.
    int32_t alert = 0;
    int32_t invulnerable = 0;
    int32_t flashWhenInvulnerable = 1;
    int32_t defeated = 0;
    int32_t stealth = 0;
    // Set by the light field that caught it: its body keeps the light's
    // colours, which the hit flash does not clear.
    int32_t caughtInLight = 0;
    int32_t blocking = 0;
    int32_t touchDamageEnabled = 1;
    int32_t tempInvulnerable = 0;
    float flashAmount = 0.0f;
    int32_t flashState = 3;
    int32_t colourOverrideState = 0;
    bent::Color4f overrideColour;
    int32_t targetable = 1;
    int32_t lastHitId = -1;
    int32_t solid = 1;
    int32_t collidePlayer = 1;
    int32_t visible = 1;
    uint32_t lastDrawFrame = 0;
    mud::Sound* ambientSound = nullptr;
    AudioPuppetTask* talkTask = nullptr;
    // Owned: deleted with the critter.
    HitzoneInterface* hitzones = nullptr;
    // Owned; null while the critter uses its species' shape. Deleted after
    // the control, whose missions may still resize it as they go.
    Popsicle* ownPopsicle = nullptr;

private:
    void initSpecies(const CritterInit& init);
    bent::Vec3f markerOffset(const char* marker, const bent::Quat4f& q, float time) const;
    float anchorHeight() const;
    bool answersQuery(unsigned mask, const mud::SimCollisionResult* out) const;
    void fadeAndDraw(int pass, float a);
    // A held boned invention that follows the critter plays the same.
    void passAnimToInvention(int id, unsigned int flags);

    // Whether the squad's movement rules treat it as the player's child or
    // as the companion that follows.
    bool isPlayersChild() const;
    bool isSquadCompanion() const;
};

}  // namespace game

namespace game {
// The shadow budget, "* maxShadowCount".
float critterShadowBudget();
// Makes the critter game states scripts may set.
void registerCritterGameStates();
// Makes the critters' debug options for the developer menus.
void registerCritterDebugOptions();
}  // namespace game
