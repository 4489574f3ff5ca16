#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elem/bent/data/FString.h"
#include "elem/mud/script/ConfigTable.h"
#include "main/critters/Popsicle.h"

namespace mud {
class ResourceFile;
}
namespace twig {
class BodyAnimResource;
class BodyResource;
class NodeGraphResource;
class SoundDataResource;
class SurfaceResource;
}  // namespace twig

namespace game {

class Critter;

// Sound and effect variants per animation id.
using SSoundMap = std::unordered_multimap<int, twig::SoundDataResource*>;
using SEffectMap = std::unordered_multimap<int, twig::NodeGraphResource*>;

// The data every critter of one kind shares: one entry of the scripts'
// `species` table, read once at start-up, with the caches that map the
// registry's animation ids to this kind's body animations, sounds and
// effects. Species live until the program ends.
//
// Settled here:
// - Tuning values are range-checked when read: a value that is not finite
//   or lies outside what its reader can take falls back to its default
//   with a warning (scale and aspect ratio above 0, radius and speeds not
//   below 0, turn rate above 0, integers within 32 bits before they are
//   truncated).
// - The string keys (weapon, defaultScript, specialAI, subType,
//   targetEffectName, damageTouchEffect) are copied, cut to 79
//   characters: a script that later reassigns one cannot take the text
//   away. Their pointers are null where the key is absent and has no
//   default.
// - Only string keys of the table are species; other keys are skipped.
class Species {
public:
    explicit Species(const char* speciesName);
    ~Species();
    Species(const Species&) = delete;
    Species& operator=(const Species&) = delete;

    // Reads the `species` table; species already read are kept (names
    // read again are skipped).
    static void init();
    static Species* byName(const char* speciesName);
    // Before a level loads: species without live critters let go of
    // their resources, and the species files that no live critter needs
    // are unloaded. Files a live critter's species uses stay recorded for
    // a later start.
    static void unmapUnusedSpecies();
    // False for -1 or an id outside a cycle group; true when both share one.
    static bool animCyclesMatch(int a, int b);
    static const std::vector<Species*>& allSpecies();
    // Deletes every species (for tests and the end of the program).
    static void destroyAll();

    // A file loaded for species, and the species it was loaded for (null
    // for a body thing's animations).
    struct LoadedFile {
        bent::FString<80> name;
        const Species* owner;
    };
    // Every species with the files read for them. exchangeTable puts
    // `next` in the running table's place and returns the running one, so
    // a table of its own (a test's) can run while the program's waits and
    // the program's comes back whole. The empty record is no species.
    struct Table {
        std::vector<Species*> species;
        std::vector<LoadedFile> files;
    };
    static Table exchangeTable(Table next);

    void mapResources();
    // Null for an id outside the registry and where the species lacks it.
    twig::BodyAnimResource* getAnimID(int animId) const;
    int findAnim(const char* animName) const;
    twig::SoundDataResource* getAnimSoundResource(int animId) const;
    twig::NodeGraphResource* getAnimEffectResource(int animId) const;
    void lookupAnimAndSound(int animId, const char* animName) const;
    void lookupAnimSoundIDs(int animId, const char* animName) const;
    twig::BodyAnimResource* lookupAnimResource(const char* animName) const;
    // True the first time an id is reported missing: the caller logs it.
    bool firstReportOfMissingAnim(int animId) const;

    twig::BodyResource* getBodyResource() const { return bodyResource; }
    twig::SurfaceResource* getShadowTextureID() const { return shadowTexture; }
    twig::SoundDataResource* getAmbientSoundID() const { return ambientSound; }
    const Popsicle* getPopsicle() const { return popsicle; }

    void addCritter(const Critter* critter) const;
    void removeCritter(const Critter* critter) const;
    void genocide();
    void setLodThresholds(float l0, float l1, float l2, float l3);

    bent::FString<80> name;
    bent::FString<80> resourceName;
    bent::FString<80> soundDir;
    bool useSkeletonCollision = false;
    float baseCollisionRadius = 0.0f;
    float collisionAspectRatio = 1.0f;
    float anchorZ = 0.0f;
    float defaultScale = 1.0f;
    float boundRadius = 1.0f;
    float farClip = 100.0f;
    float awakeDistance = 0.0f;
    float awareness = 1.0f;
    // How near a noise must be for an enemy to hear it; 0 hears none.
    float hearingDistance = 0.0f;
    float lipsyncMuteFactor = 1.0f;
    mud::ConfigTable config;
    float walkSpeed = 1.0f, walkAnimSpeed = 1.0f, runSpeed = 5.0f, runAnimSpeed = 5.0f,
          stiltAnimSpeed = 2.4f;
    bool solid = true, collidePlayer = true;
    float turnSpeed = 360.0f, jumpHeight = 1.0f, grabHeight = 1.0f, jumpDist = 1.0f;
    uint32_t showFeatures = 0;
    bool alwaysGlued = false;
    float shadowSize = 0.0f, clipPlaneOffset = 0.0f;
    bent::FString<80> shadowTextureName;
    bool alwaysDrawShadow = false;
    float soundMinDist = 5.0f, soundMaxDist = 25.0f, ambientCutoffDistance = 0.0f,
          targetDistance = 20.0f;
    bool tiltToGroundNormal = false, invulnerable = false, targetDown = false;
    int32_t hitPoints = 1;
    float reactionCoeff = 0.75f;
    const char* weapon = nullptr;
    const char* defaultScript = nullptr;
    const char* specialAI = nullptr;
    const char* subType = nullptr;
    const char* targetEffectName = nullptr;
    float headTurnRate = 1.0f;
    int32_t damage = 1;
    bool lockOnEnabled = false;
    float lockOnDistance = 0.0f, damageTouchRadius = 0.0f;
    int32_t damageTouchAmount = 0, damageTouchType = 4;
    const char* damageTouchEffect = nullptr;
    bool flashOnInvulnerable = true;
    float shadowReceieverSearchDepth = 2.0f, attackSpinRate = 360.0f;
    bool canBeTargeted = true;
    float nudgeFriction = 0.25f, nudgeMaxSpeed = 0.0f;
    bent::FString<80> effectDir;
    float lodThreshold[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    mutable int32_t critterCount = 0;
    mutable std::vector<const Critter*> critters;
    Popsicle* popsicle = nullptr;
    twig::BodyResource* bodyResource = nullptr;
    mutable std::unordered_map<int, twig::BodyAnimResource*> anims;
    twig::SurfaceResource* shadowTexture = nullptr;
    twig::SoundDataResource* ambientSound = nullptr;
    SSoundMap* animSounds = nullptr;
    SEffectMap* animEffects = nullptr;
    mutable mud::ResourceFile* bodyFile = nullptr;
    mutable mud::ResourceFile* animFile = nullptr;

private:
    void readKeys();
    void unmap();
    const char* keepString(int slot, const char* text);

    // The copies behind the string keys' pointers.
    bent::FString<80> strings_[6];
    mutable std::unordered_set<int> reportedMissing_;
};

// Loads a species file into the game heap's cache and records it.
void loadResourceFile(const char* fileName);
// Loads an animation file into the virtual-memory cache unless it is
// active, and records it.
void loadAnimResourceFile(const char* fileName);
void onBodyThingLoaded(const char* bodyName);
// The species of that name with its resources mapped, null when the name
// is not in the table.
Species* findSpecies(const char* speciesName);

}  // namespace game
