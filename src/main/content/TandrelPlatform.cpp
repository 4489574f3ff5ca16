/*
 * Builds the game's platforms and plays the footsteps made on them. registerKinds ties kind names
 * to factories, and the constructor then takes features and shadow flags from the custom
 * attributes of the owning node. For a step, footfallName joins the ground's name and the
 * walker's, and playFootfall looks that name up in the footfall table, falling back to the
 * species' own walk sound when no set is found.
 */
#include "main/content/TandrelPlatform.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/content/Breakable.h"
#include "main/content/CameraCollider.h"
#include "main/content/DamageFieldPlatform.h"
#include "main/content/HurtTheKidsPlatform.h"
#include "main/content/LevelSwitchPlatform.h"
#include "main/content/LightField.h"
#include "main/content/PickupPlatform.h"
#include "main/content/PimmetWaterfallPlatform.h"
#include "main/content/StealthZone.h"
#include "main/content/Suckable.h"
#include "main/content/WaterMesh.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/FootFallData.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/player/SquadController.h"
#include "main/shell/ShellUtilities.h"

namespace game {

mud::Platform* TandrelPlatform::factory(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<TandrelPlatform>(*init.allocator, init);
}

// Adds the feature after construction, so bits the constructor set are kept. The null test passes
// a failed allocation on to the caller.
mud::Platform* TandrelPlatform::newTargetable(const mud::PlatformInit& init) {
    mud::Platform* p = factory(init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME);
    return p;
}

mud::Platform* TandrelPlatform::newClimbable(const mud::PlatformInit& init) {
    mud::Platform* p = factory(init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME | FEATURE_CLIMBABLE);
    return p;
}

void TandrelPlatform::registerKinds() {
    // The null kind stands for the default factory, which makes a plain TandrelPlatform.
    mud::registerPlatformFactory(nullptr, factory);
    for (const char* kind :
         {"pushable", "deploy", "whackable", "boppable", "shootable", "tandrel_inhalable", "open"})
        mud::registerPlatformFactory(kind, newTargetable);
    mud::registerPlatformFactory("ladder", newClimbable);
    mud::registerPlatformFactory("pickup", PickupPlatform::newPickupPlatform);
    mud::registerPlatformFactory("rottenapple", RottenApple::newRottenApple);
    mud::registerPlatformFactory("hurt_the_kids", HurtTheKidsPlatform::newHurtTheKidsPlatform);
    mud::registerPlatformFactory("waterfall", PimmetWaterfallPlatform::newPimmetWaterfallPlatform);
    mud::registerPlatformFactory("stealthzone", StealthZone::newStealthZone);
    mud::registerPlatformFactory("damagefield", DamageFieldPlatform::newDamageFieldPlatform);
    mud::registerPlatformFactory("damagegeometry", DamageFieldPlatform::newDamageGeometryPlatform);
    mud::registerPlatformFactory("lightfield", LightField::newLightField);
    mud::registerPlatformFactory("camera", CameraCollider::newCameraCollider);
    mud::registerPlatformFactory("luabreakable", Breakable::makePlatformHack);
    mud::registerPlatformFactory("healthbreakable", Breakable::makeShootableHack);
    mud::registerPlatformFactory("water", WaterMesh::newWaterMesh);
    mud::registerPlatformFactory("preloadlevel", LevelSwitchPlatform::newLevelSwitchPlatform);
}

// Both attributes are read once, at construction, so a later change of either has no effect
// through this code. A platform without an owner keeps its features and its instances' shadow
// flags.
TandrelPlatform::TandrelPlatform(const mud::PlatformInit& init) : mud::Platform(init) {
    mud::Node* node = owner();
    if (node != nullptr && node->lookupCustomNumericAttr("tandrelPushable") >= 0)
        setFeatures(getFeatures() | FEATURE_LOOK_AT_ME);
    const int shadow = node != nullptr ? node->lookupCustomNumericAttr("tandrelCastsShadow") : -1;
    if (shadow >= 0 && meshInstances != nullptr) {
        // NaN is not above 0: no shadow.
        const int on = node->attributes[shadow] > 0.0f ? 1 : 0;
        for (int i = 0; i < meshCount; ++i) meshInstances[i].castsShadow = on;
    }
}

mud::Node* TandrelPlatform::owner() const { return platformOwner(this); }

int TandrelPlatform::getWalkVolume() const {
    mud::Node* node = owner();
    int i = node != nullptr ? node->lookupCustomNumericAttr("tandrelLoudness") : -1;
    if (i < 0) return 1;
    // The value is limited while still a float, because converting a float outside int's range is
    // undefined. So 2.9 gives 2, -2.9 gives -2 and 5000 gives 1000.
    float v = mud::checkedFloat(node->attributes[i], 1.0f);
    const float limit = static_cast<float>(kMaxWalkVolume);
    if (v > limit) v = limit;
    if (v < -limit) v = -limit;
    return static_cast<int>(v);
}

namespace {

// The walker's part of a footfall name.
const char* walkerName(const Critter* c) {
    SquadController* squad = SquadController::getController();
    // A squad member is named by its slot and not by its species. Slot 3 borrows the name of slot
    // 0, so both share one group of footfall sets. A critter that passes isOrlimont but fills no
    // slot drops out of the loop and takes the active member's name, with the same swap for 3.
    if (squad != nullptr && squad->isOrlimont(c)) {
        for (int i = 0; i < SquadController::kMembers; ++i) {
            if (squad->members[i] == c) return SquadController::memberSpecies(i == 3 ? 0 : i);
        }
        const int active = squad->getActiveIndex();
        return SquadController::memberSpecies(active == 3 ? 0 : active);
    }
    // This can be null when the critter has no species; footfallName then leaves the walker's part
    // empty.
    return c->species != nullptr ? c->species->name.c_str() : nullptr;
}

// Appends; false when the text would be cut.
bool append(char* out, const char* text, unsigned size) {
    // strlcat returns the length the whole text would need without its terminator, so a result
    // equal to size already means a cut. A buffer of 260 holds at most 259 characters.
    return bent::strlcat(out, text, size) < size;
}

}  // namespace

// On false, out may be untouched or hold a cut name, so the result must be tested before out is
// read.
bool TandrelPlatform::footfallName(mud::Thing* walker, char* out, unsigned size) const {
    mud::Node* node = owner();
    const char* ground = node != nullptr ? node->getCustomStringAttr("tandrelFootfall") : nullptr;
    if (ground == nullptr || size == 0) return false;
    out[0] = '\0';
    if (!append(out, ground, size) || !append(out, "_", size)) return false;
    Critter* c = walker != nullptr ? walker->isCritter() : nullptr;
    const char* who = c != nullptr ? walkerName(c) : nullptr;
    // Without a walker's name the call still succeeds and the name ends in the underscore: ground
    // "stone" gives "stone_".
    return who == nullptr || append(out, who, size);
}

bool TandrelPlatform::playFootfall(int foot, mud::Thing* walker, const bent::Vec3f& position) {
    char name[kMaxFootfallName];
    // The lookup runs only after footfallName succeeds, since name is uninitialised or cut
    // otherwise.
    FootFallData* set =
        footfallName(walker, name, sizeof name) ? FootFallData::find(name) : nullptr;
    // Finding a set settles the step: even if both picks turn out null, the species' walk sound
    // below is not tried.
    if (set != nullptr) {
        // The count is checked against the number of slots before it bounds the random pick, so a
        // count of 0 or one beyond kSlots gives null instead of an index past the array. The sound
        // below follows the same rule with its own count and its own pick.
        const char* fx = set->fxCount > 0 && set->fxCount <= FootFallData::kSlots
                             ? set->fx[bent::irand(static_cast<unsigned>(set->fxCount))]
                             : nullptr;
        const char* sfx = set->sfxCount > 0 && set->sfxCount <= FootFallData::kSlots
                              ? set->sfx[bent::irand(static_cast<unsigned>(set->sfxCount))]
                              : nullptr;
        bent::Mat4f at = bent::Mat4f::identity;
        at.setTranslation(position);
        // The effect needs the sim for its scheduler, while the sound below does not, so a missing
        // sim drops only the effect. A walker without a cell leaves the cell set empty.
        if (fx != nullptr && mud::g_sim != nullptr) {
            twig::CellSet cells;
            if (walker != nullptr && walker->getThingCell() != nullptr)
                cells.add(walker->getCellId());
            mud::EffectHandle effect;
            effect.init(mud::findResource<twig::NodeGraphResource>(fx), nullptr, cells, 0, nullptr,
                        &at, mud::g_sim->gameScheduler, 9);
        }
        if (sfx != nullptr) {
            twig::SoundDataResource* data = mud::findResource<twig::SoundDataResource>(sfx);
            // The second call runs only when the 3D one returns false, so a step is not heard
            // twice.
            if (data != nullptr &&
                !mud::Sound::playAndRelease(data, mud::SOUND_3D, nullptr, position))
                mud::Sound::playAndRelease(data, 0, nullptr, position);
        }
        return true;
    }
    Critter* c = walker != nullptr ? walker->isCritter() : nullptr;
    if (c == nullptr || c->species == nullptr) return true;
    // The array starts with the folder and the two appends extend it: species "rat" with foot 0
    // gives "characters/rat/sounds/walkl". If either append is cut, no sound plays. This sound is
    // placed at the critter's own position and not at the point passed in.
    char fallback[kMaxFootfallName] = "characters/";
    if (append(fallback, c->species->name.c_str(), sizeof fallback) &&
        append(fallback, foot == 0 ? "/sounds/walkl" : "/sounds/walkr", sizeof fallback))
        playSound(fallback, c->getPos(), false);
    return true;
}

}  // namespace game
