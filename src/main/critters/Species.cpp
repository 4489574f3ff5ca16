/*
 * Builds a Species for each string key of the scripts' species table and keeps it in a
 * process-wide list, beside a second list of the resource files loaded for species. init creates
 * the objects and readKeys fills in their tuning; findSpecies then maps body, animations, sounds
 * and effects. Animation ids come from a shared registry and are cached per species, with a lookup
 * on a cache miss. addCritter and removeCritter keep the live count by which unmapUnusedSpecies
 * decides what to drop before a level.
 */
#include "main/critters/Species.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/data/Path.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/body/BodyThing.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Features.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "platform/os/OS.h"

extern "C" {
#include <lua.h>
}

namespace game {

namespace {

// A species file the disc lacks leaves its critters out of the level (or
// without their moves): said once a run for each file.
void reportMissingFile(const char* file, const char* species) {
    if (tandrel::getResFileStatus(file) == mud::RESFILE_STATUS_LOADED) return;
    // Kept for the whole run: never on a level's heap.
    bent::ScopedCurrentHeap system(-2);
    static std::vector<std::string>* told = new std::vector<std::string>;
    if (std::find(told->begin(), told->end(), file) != told->end()) return;
    told->emplace_back(file);
    char message[600];
    std::snprintf(message, sizeof message,
                  "the disc has no file \"%s\", so %s is missing from the game: the disc is "
                  "incomplete (build or copy the whole disc again)",
                  file, species);
    std::fprintf(stderr, "tandrel: %s\n", message);
    OSReport("%s\n", message);
}

// Never destroyed: the species live until the program ends, and a list
// destroyed before them at exit would leave them unreferenced.
std::vector<Species*>& speciesList() {
    static std::vector<Species*>* all = [] {
        bent::ScopedCurrentHeap system(-2);
        return new std::vector<Species*>();
    }();
    return *all;
}

using LoadedFile = Species::LoadedFile;

// Never destroyed either: a species deleted at exit still looks here.
std::vector<LoadedFile>& loadedFiles() {
    static std::vector<LoadedFile>* files = [] {
        bent::ScopedCurrentHeap system(-2);
        auto* v = new std::vector<LoadedFile>();
        v->reserve(32);
        return v;
    }();
    return *files;
}

// Set by mapResources while it loads, and stamped on files by recordFile. It is null otherwise, so
// a file that onBodyThingLoaded brings in then has no owner.
const Species* s_loadingFor = nullptr;

void recordFile(const char* fileName) {
    bent::ScopedCurrentHeap system(-2);
    loadedFiles().push_back({bent::FString<80>(fileName), s_loadingFor});
}

// Indexes into strings_, which has six places: a new slot here needs a larger array there.
enum StringSlot { WEAPON, DEFAULT_SCRIPT, SPECIAL_AI, SUB_TYPE, TARGET_EFFECT, TOUCH_EFFECT };

// Tuning from the species table through the one number reader: finite and
// within [lo, hi], else the default, with a warning when a value was there
// but could not be used.
float tuning(const Species& s, const char* key, float def, float lo, float hi) {
    const mud::ConfigTable& c = s.config;
    float v = c.getFloat(key, def, lo, hi);
    // A result equal to the default may be a real value, so the key is read again with defaults 1
    // and 2. No usable value equals both, so getting both back means the reader took nothing. With
    // a default of 5, a stored 5 comes back as 5 on the second read and stays quiet. The Lua
    // lookup then tells an absent key from a bad one.
    if (v == def && c.getFloat(key, 1.0f, lo, hi) == 1.0f &&
        c.getFloat(key, 2.0f, lo, hi) == 2.0f && c.pushTable()) {
        lua_State* L = g_LuaState;
        lua_getfield(L, -1, key);
        const bool present = lua_type(L, -1) != LUA_TNIL;
        lua_pop(L, 2);
        if (present)
            OSReport("species %s: %s is unusable; using %.8g\n", s.name.c_str(), key, double(def));
    }
    return v;
}

float anyFloat(const Species& s, const char* key, float def) {
    return tuning(s, key, def, -FLT_MAX, FLT_MAX);
}

int32_t integer(const Species& s, const char* key, int32_t def) {
    // Within 32 bits before the truncation.
    float v = tuning(s, key, float(def), mud::kScriptIntMin, mud::kScriptIntMax);
    // Truncates toward zero, 7.9 to 7; converting a float outside the 32-bit range would be
    // undefined in C++.
    return int32_t(v);
}

}  // namespace

Species::Species(const char* speciesName)
    : name(speciesName), resourceName(speciesName), config("species") {
    {
        bent::ScopedCurrentHeap system(-2);
        animSounds = new SSoundMap(100);
        animEffects = new SEffectMap(100);
        anims.reserve(100);
    }
    speciesList().push_back(this);
}

Species::~Species() {
    // Out of the list, so later walks never reach freed memory; files it
    // recorded lose their owner (another species may take its address).
    std::vector<Species*>& all = speciesList();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (LoadedFile& f : loadedFiles())
        if (f.owner == this) f.owner = nullptr;
    if (s_loadingFor == this) s_loadingFor = nullptr;
    delete popsicle;
    delete animEffects;
    delete animSounds;
    anims.clear();
    critters.clear();
}

// Null leaves the slot alone and returns null, which keeps an absent key distinct from an empty
// string. Otherwise the pointer aims into this object and is good only while the species lives.
const char* Species::keepString(int slot, const char* text) {
    if (text == nullptr) return nullptr;
    strings_[slot] = text;
    return strings_[slot].c_str();
}

// The order of reads matters, since later defaults use earlier results: walkSpeed and runSpeed
// feed the animation speeds, turnSpeed feeds attackSpinRate, and resourceName feeds the two
// directories. It allocates the popsicle, so it must run once per species; init sees to that by
// skipping known names.
void Species::readKeys() {
    const mud::ConfigTable& c = config;
    const float big = FLT_MAX;
    // The smallest normal positive float: as an inclusive lower bound it shuts out zero.
    const float kPositive = FLT_MIN;
    resourceName = c.getString("resourceName", name.c_str());
    soundDir = c.getString("soundDir", "");
    useSkeletonCollision = c.getBool("useSkeletonCollision", false);
    baseCollisionRadius = tuning(*this, "baseCollisionRadius", 0.0f, 0.0f, big);
    collisionAspectRatio = tuning(*this, "collisionAspectRatio", 1.0f, kPositive, big);
    anchorZ = anyFloat(*this, "anchorZ", 0.0f);
    defaultScale = tuning(*this, "defaultScale", 1.0f, kPositive, big);
    boundRadius = anyFloat(*this, "boundRadius", 1.0f);
    farClip = anyFloat(*this, "farClip", 100.0f);
    awakeDistance = anyFloat(*this, "awakeDistance", 0.0f);
    walkSpeed = tuning(*this, "walkSpeed", 1.0f, 0.0f, big);
    runSpeed = tuning(*this, "runSpeed", 5.0f, 0.0f, big);
    stiltAnimSpeed = tuning(*this, "stiltAnimSpeed", 2.4f, kPositive, big);
    walkAnimSpeed = tuning(*this, "walkAnimSpeed", walkSpeed, kPositive, big);
    runAnimSpeed = tuning(*this, "runAnimSpeed", runSpeed, kPositive, big);
    jumpHeight = anyFloat(*this, "jumpHeight", 1.0f);
    grabHeight = anyFloat(*this, "grabHeight", 1.0f);
    jumpDist = anyFloat(*this, "jumpDist", 1.0f);
    turnSpeed = tuning(*this, "turnSpeed", 360.0f, kPositive, big);
    showFeatures = mud::featuresFromString(c.getString("showFeatures", "critter"));
    alwaysGlued = c.getBool("alwaysGlued", false);
    const float r = baseCollisionRadius;
    // With radius 0.5 and aspect ratio 2, h is 1: shadowSize defaults to 2, the popsicle to 1 by 1
    // by 1.6 with its center at z 0.2, and stickLength is 0.4.
    const float h = baseCollisionRadius * collisionAspectRatio;
    shadowSize = anyFloat(*this, "shadowSize", 2.0f * h);
    clipPlaneOffset = anyFloat(*this, "clipPlaneOffset", 0.0f);
    shadowTextureName = c.getString("shadowTextureName", "");
    alwaysDrawShadow = c.getBool("alwaysDrawShadow", false);
    soundMinDist = tuning(*this, "soundMinDist", 5.0f, 0.0f, big);
    soundMaxDist = tuning(*this, "soundMaxDist", 25.0f, 0.0f, big);
    ambientCutoffDistance = tuning(*this, "ambientCutoffDistance", 0.0f, 0.0f, big);
    weapon = keepString(WEAPON, c.getString("weapon", ""));
    defaultScript = keepString(DEFAULT_SCRIPT, c.getString("defaultScript", nullptr));
    specialAI = keepString(SPECIAL_AI, c.getString("specialAI", nullptr));
    subType = keepString(SUB_TYPE, c.getString("subType", nullptr));
    shadowReceieverSearchDepth = anyFloat(*this, "shadowReceieverSearchDepth", 2.0f);
    awareness = anyFloat(*this, "awareness", 1.0f);
    hearingDistance = tuning(*this, "hearingDistance", 0.0f, 0.0f, big);
    lodThreshold[0] = anyFloat(*this, "lodThreshold0", 10.0f);
    lodThreshold[1] = anyFloat(*this, "lodThreshold1", 20.0f);
    lodThreshold[2] = anyFloat(*this, "lodThreshold2", 30.0f);
    lodThreshold[3] = anyFloat(*this, "lodThreshold3", 40.0f);
    tiltToGroundNormal = c.getBool("tiltToGroundNormal", false);
    invulnerable = c.getBool("invulnerable", false);
    hitPoints = integer(*this, "hitPoints", 1);
    solid = c.getBool("solid", true);
    collidePlayer = c.getBool("collidePlayer", true);
    reactionCoeff = anyFloat(*this, "reactionCoeff", 0.75f);
    targetDown = c.getBool("targetDown", false);
    headTurnRate = anyFloat(*this, "headTurnRate", 1.0f);
    nudgeMaxSpeed = tuning(*this, "nudgeMaxSpeed", 0.0f, 0.0f, big);
    nudgeFriction = anyFloat(*this, "nudgeFriction", 0.25f);
    effectDir = c.getString("effectDir", "");
    targetDistance = anyFloat(*this, "targetDistance", 20.0f);
    attackSpinRate = tuning(*this, "attackSpinRate", turnSpeed, kPositive, big);
    canBeTargeted = c.getBool("canBeTargeted", true);
    damage = integer(*this, "damage", 1);
    damageTouchAmount = integer(*this, "damageTouchAmount", 0);
    damageTouchRadius = tuning(*this, "damageTouchRadius", 0.0f, 0.0f, big);
    damageTouchType = integer(*this, "damageTouchType", 4);
    damageTouchEffect = keepString(TOUCH_EFFECT, c.getString("damageTouchEffect", ""));
    lipsyncMuteFactor = anyFloat(*this, "lipsyncMuteFactor", 1.0f);
    targetEffectName =
        keepString(TARGET_EFFECT, c.getString("targetEffectName", "fx/fx_critter_target"));
    lockOnDistance = anyFloat(*this, "lockOnDistance", 0.0f);
    lockOnEnabled = lockOnDistance > 0.0f;
    flashOnInvulnerable = c.getBool("flashOnInvulnerable", true);

    {
        bent::ScopedCurrentHeap system(-2);
        popsicle = new Popsicle;
    }
    popsicle->center = bent::Vec3f(anyFloat(*this, "popsicleCenterX", 0.0f),
                                   anyFloat(*this, "popsicleCenterY", 0.0f),
                                   anyFloat(*this, "popsicleCenterZ", 0.2f * h));
    popsicle->size = bent::Vec3f(tuning(*this, "popsicleSizeX", 2.0f * r, 0.0f, big),
                                 tuning(*this, "popsicleSizeY", 2.0f * r, 0.0f, big),
                                 tuning(*this, "popsicleSizeZ", 1.6f * h, 0.0f, big));
    popsicle->stickLength = 0.4f * h;
    if (effectDir.empty()) effectDir.printf("characters/%s/", resourceName.c_str());
    if (soundDir.empty()) soundDir.printf("characters/%s/sounds", resourceName.c_str());
}

// Without a Lua state nothing happens, not even the registration at the end. lua_next needs the
// previous key on top of the stack, so each pass pops only the value.
void Species::init() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    lua_getglobal(L, "species");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // Only string keys name species: reading another key as a
            // string would change it under the traversal.
            if (lua_type(L, -2) == LUA_TSTRING) {
                const char* key = lua_tostring(L, -2);
                if (byName(key) == nullptr) {
                    Species* s;
                    {
                        bent::ScopedCurrentHeap system(-2);
                        s = new Species(key);
                    }
                    if (lua_type(L, -1) == LUA_TTABLE) s->config.findSubTable(key);
                    s->readKeys();
                }
            }
            lua_pop(L, 1);
        }
    }
    // Clears the whole stack, the caller's entries included, so init must not be called while
    // values on it are still needed.
    lua_settop(L, 0);
    mud::BodyThing::registerLoadNotification(onBodyThingLoaded);
}

Species* Species::byName(const char* speciesName) {
    if (speciesName == nullptr) return nullptr;
    for (Species* s : speciesList())
        if (std::strcmp(s->name.c_str(), speciesName) == 0) return s;
    return nullptr;
}

const std::vector<Species*>& Species::allSpecies() { return speciesList(); }

void Species::destroyAll() {
    std::vector<Species*> all;
    // Emptying the list first keeps the destructors from erasing out of the vector being walked.
    all.swap(speciesList());
    for (Species* s : all) delete s;
    loadedFiles().clear();
}

// The swaps move pointers and neither copy nor delete a species. The destructor searches just the
// running lists, so delete a species while its own table is running.
Species::Table Species::exchangeTable(Table next) {
    Table previous;
    previous.species.swap(speciesList());
    previous.files.swap(loadedFiles());
    speciesList().swap(next.species);
    loadedFiles().swap(next.files);
    return previous;
}

bool Species::animCyclesMatch(int a, int b) {
    const CritterAnimInfo* ia = critteranim::info(a);
    const CritterAnimInfo* ib = critteranim::info(b);
    if (ia == nullptr || ib == nullptr) return false;
    // Two ids outside a cycle group both carry -1 and would compare equal without this test.
    if (ia->cycleGroup == -1 || ib->cycleGroup == -1) return false;
    return ia->cycleGroup == ib->cycleGroup;
}

// Drops pointers only; unmapUnusedSpecies unloads the files afterwards. The anims cache has to
// empty too, or getAnimID would return pointers into unloaded memory. A null animFile makes the
// next mapResources ask for the animation file again.
void Species::unmap() {
    bodyResource = nullptr;
    shadowTexture = nullptr;
    ambientSound = nullptr;
    anims.clear();
    animSounds->clear();
    animEffects->clear();
    animFile = nullptr;
    bodyFile = nullptr;
}

// Works in two passes: species without critters let go first, then files are kept or unloaded. The
// other order would leave cached pointers into freed memory for a while.
void Species::unmapUnusedSpecies() {
    std::vector<const Species*> unused;
    for (Species* s : speciesList()) {
        if (s->critterCount > 0) continue;
        s->unmap();
        unused.push_back(s);
    }
    // A file stays while a species with live critters recorded it or
    // reads from it: their bodies and caches point into its memory.
    auto stillUsed = [](const LoadedFile& f) {
        mud::ResourceFile* file = tandrel::findResourceFile(f.name.c_str());
        for (Species* s : speciesList()) {
            if (s->critterCount <= 0) continue;
            if (f.owner == s) return true;
            // The owner alone is not enough: a species can read a file that another one loaded.
            // Without the null check, a live species whose own animFile is null would match a file
            // that is not loaded.
            if (file != nullptr && (s->bodyFile == file || s->animFile == file)) return true;
        }
        return false;
    };
    std::vector<LoadedFile>& files = loadedFiles();
    std::vector<LoadedFile> kept;
    for (const LoadedFile& f : files) {
        if (f.name.empty()) continue;
        if (stillUsed(f))
            kept.push_back(f);
        else
            tandrel::unloadResFile(f.name.c_str());
    }
    bent::ScopedCurrentHeap system(-2);
    files.swap(kept);
}

// Runs on each findSpecies call, so it must bear repeating. With resourceName wolf it looks for
// characters/wolf, loads characters/wolf.res only if that fails, and looks once more; animations
// come from characters/wolf_anims.res.
void Species::mapResources() {
    s_loadingFor = this;
    bent::PathString bodyName;
    bodyName.printf("characters/%s", resourceName.c_str());
    bodyResource = tandrel::findResource<twig::BodyResource>(&bodyFile, bodyName.c_str());
    if (bodyResource == nullptr) {
        bent::PathString file;
        file.printf("%s.res", bodyName.c_str());
        loadResourceFile(file.c_str());
        bodyResource = tandrel::findResource<twig::BodyResource>(&bodyFile, bodyName.c_str());
        if (bodyResource == nullptr) reportMissingFile(file.c_str(), resourceName.c_str());
    }
    shadowTexture = shadowTextureName.empty()
                        ? nullptr
                        : mud::findResource<twig::SurfaceResource>(shadowTextureName.c_str());
    // These are multimaps: without the clear, a second mapping would add each variant again beside
    // the old one.
    animSounds->clear();
    animEffects->clear();
    // Names added at run time are looked up again, with their sounds.
    for (auto it = anims.begin(); it != anims.end();) {
        // An entry left here would satisfy getAnimID and findAnim from the cache, and its cleared
        // sounds would not be refilled. Built-in ids can stay, as the loop below overwrites them.
        if (it->first >= critteranim::kBuiltInAnims)
            it = anims.erase(it);
        else
            ++it;
    }
    if (animFile == nullptr) {
        bent::PathString file;
        file.printf("%s_anims.res", bodyName.c_str());
        loadAnimResourceFile(file.c_str());
        reportMissingFile(file.c_str(), resourceName.c_str());
    }
    for (int id = 0; id < critteranim::kBuiltInAnims && id < critteranim::total(); ++id)
        lookupAnimAndSound(id, critteranim::name(id));
    // Without this reset, a file loaded later by onBodyThingLoaded would be recorded as this
    // species' own.
    s_loadingFor = nullptr;
}

// Tries the name as given, then under the species' directory: run, then characters/wolf/run.
twig::BodyAnimResource* Species::lookupAnimResource(const char* animName) const {
    if (animName == nullptr || animName[0] == '\0') return nullptr;
    if (auto* a = tandrel::findResource<twig::BodyAnimResource>(&animFile, animName)) return a;
    bent::PathString full;
    full.printf("characters/%s/%s", resourceName.c_str(), animName);
    return tandrel::findResource<twig::BodyAnimResource>(&animFile, full.c_str());
}

// Prefers the subtype's variant: with subType red, the name run is tried as red_run, then as run.
// Sounds are searched under whichever name was found, so a fallback to run also takes run's
// sounds.
void Species::lookupAnimAndSound(int animId, const char* animName) const {
    if (critteranim::info(animId) == nullptr) return;
    bent::PathString prefixed;
    prefixed.printf("%s_%s", subType != nullptr ? subType : "",
                    animName != nullptr ? animName : "");
    bent::ScopedCurrentHeap system(-2);
    twig::BodyAnimResource* found = lookupAnimResource(prefixed.c_str());
    if (found != nullptr) {
        anims[animId] = found;
        lookupAnimSoundIDs(animId, prefixed.c_str());
        return;
    }
    found = lookupAnimResource(animName);
    // Stored even when null, so a missing animation is searched for once and not on each request,
    // until the cache is reset.
    anims[animId] = found;
    if (found != nullptr) lookupAnimSoundIDs(animId, animName);
}

// Tries the plain name, then suffixes _a to _s. A missing plain name does not stop the search, a
// missing _a does, and later gaps are stepped over, so _c is found without _b. Entries are added,
// not replaced, so a second run for one id doubles its variants. The caller sets the heap for the
// inserts.
void Species::lookupAnimSoundIDs(int animId, const char* animName) const {
    if (animName == nullptr || animName[0] == '\0') return;
    bent::PathString candidate;
    for (int i = 0; i < 20; ++i) {
        if (i == 0)
            candidate.printf("%s/%s", soundDir.c_str(), animName);
        else
            candidate.printf("%s/%s_%c", soundDir.c_str(), animName, 'a' + i - 1);
        auto* sound = tandrel::findResource<twig::SoundDataResource>(&bodyFile, candidate.c_str());
        if (sound != nullptr)
            animSounds->insert({animId, sound});
        else if (i == 1)
            break;
    }
    for (int i = 0; i < 20; ++i) {
        if (i == 0)
            candidate.printf("%s/fx_%s", soundDir.c_str(), animName);
        else
            candidate.printf("%s/fx_%s_%c", soundDir.c_str(), animName, 'a' + i - 1);
        auto* fx = tandrel::findResource<twig::NodeGraphResource>(&bodyFile, candidate.c_str());
        if (fx != nullptr)
            animEffects->insert({animId, fx});
        else if (i == 1)
            break;
    }
}

// A cached null is returned at once. After a miss the map is searched again, because the lookup
// inserts the entry and the old iterator was the end.
twig::BodyAnimResource* Species::getAnimID(int animId) const {
    if (critteranim::info(animId) == nullptr) return nullptr;
    auto it = anims.find(animId);
    if (it != anims.end()) return it->second;
    lookupAnimAndSound(animId, critteranim::name(animId));
    it = anims.find(animId);
    return it != anims.end() ? it->second : nullptr;
}

// May add the name to the shared registry, so a name can hold an id there while this species still
// answers -1.
int Species::findAnim(const char* animName) const {
    int id = critteranim::findOrAdd(animName, -1, 0);
    if (id < 0) return -1;
    auto it = anims.find(id);
    if (it == anims.end()) {
        lookupAnimAndSound(id, animName);
        it = anims.find(id);
    }
    return it != anims.end() && it->second != nullptr ? id : -1;
}

// unmap leaves this set alone, so an id counts as new once per species, not once per level.
bool Species::firstReportOfMissingAnim(int animId) const {
    bent::ScopedCurrentHeap system(-2);
    return reportedMissing_.insert(animId).second;
}

twig::SoundDataResource* Species::getAnimSoundResource(int animId) const {
    auto range = animSounds->equal_range(animId);
    unsigned n = unsigned(std::distance(range.first, range.second));
    // An empty range has to return first: range.first is then no entry of this id and must not be
    // read.
    if (n == 0) return nullptr;
    auto it = range.first;
    std::advance(it, bent::irand(n));
    return it->second;
}

twig::NodeGraphResource* Species::getAnimEffectResource(int animId) const {
    auto range = animEffects->equal_range(animId);
    unsigned n = unsigned(std::distance(range.first, range.second));
    if (n == 0) return nullptr;
    auto it = range.first;
    std::advance(it, bent::irand(n));
    return it->second;
}

void Species::addCritter(const Critter* critter) const {
    ++critterCount;
    bent::ScopedCurrentHeap system(-2);
    critters.push_back(critter);
}

// The count drops even when the critter is no longer listed, as after genocide, which empties the
// list without touching the count.
void Species::removeCritter(const Critter* critter) const {
    --critterCount;
    critters.erase(std::remove(critters.begin(), critters.end(), critter), critters.end());
}

// Takes each critter off the list before destroying it, so the loop advances whether or not
// destroyThing leads back to removeCritter.
void Species::genocide() {
    while (!critters.empty()) {
        Critter* c = const_cast<Critter*>(critters.front());
        critters.erase(critters.begin());
        c->destroyThing();
    }
}

// Changes the thresholds the whole species shares, not those of one critter.
void Species::setLodThresholds(float l0, float l1, float l2, float l3) {
    lodThreshold[0] = l0;
    lodThreshold[1] = l1;
    lodThreshold[2] = l2;
    lodThreshold[3] = l3;
}

void loadResourceFile(const char* fileName) {
    bent::ScopedCurrentHeap game(0);
    tandrel::loadResFile(fileName, 0, tandrel::RESFILE_GAME_HEAP);
    recordFile(fileName);
}

void loadAnimResourceFile(const char* fileName) {
    // Returning before recordFile leaves an active file with its first record and owner, which is
    // why stillUsed also compares animFile.
    if (tandrel::isResFileActive(fileName)) return;
    tandrel::loadResFile(fileName, 3, 0);
    recordFile(fileName);
}

// Adds the same suffix as mapResources: for a body named characters/wolf both reach one file, and
// the later of the two finds it active.
void onBodyThingLoaded(const char* bodyName) {
    bent::PathString file;
    file.printf("%s_anims.res", bodyName);
    loadAnimResourceFile(file.c_str());
}

// Maps again on every call, so sound variants are rebuilt and run-time animation entries dropped
// each time; byName only searches.
Species* findSpecies(const char* speciesName) {
    Species* s = Species::byName(speciesName);
    if (s != nullptr) s->mapResources();
    return s;
}

}  // namespace game
