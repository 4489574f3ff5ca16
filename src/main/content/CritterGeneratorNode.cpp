/*
 * Runs a level node whose kind text decides what it produces: AI cookies, a path, one item or
 * critters. init() checks the record, sets up the per-point counts and branches on that text;
 * cookies and paths are made at once, items and new critters by updateNode() through emit() and
 * emitNoCount(). The attributes hold the running totals and liveCounts the share of each point;
 * emit() and countDeadCritter() change both together. Under a delay the node schedules itself, and
 * updateTask() merely flags it for another update. A static list of live generators turns an owner
 * or node pointer back into a generator.
 */
#include "main/content/CritterGeneratorNode.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/content/TandrelPlatform.h"
#include "main/critters/AICookieJar.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/inventions/Item.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "platform/os/OS.h"

namespace game {

int CritterGeneratorNode::sNextIndex = 0;

namespace {

bool startsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Points and segment lengths of a path of the node's points.
template <class PathT>
void fillPath(const CritterGeneratorNode& node, PathT* path) {
    for (int i = 0; i < node.numPoints; ++i) {
        bent::Vec3f p = node.getPathPoint(i);
        // back() is still the previous point here. Segments of 3 and 4 give lengths {0, 3, 4} and
        // a total of 7, so points and lengths stay the same size.
        float len = i == 0 ? 0.0f : bent::distance(path->points.back(), p);
        path->points.push_back(p);
        path->segmentLengths.push_back(len);
        path->totalLength += len;
    }
}

unsigned schedulerFrame() {
    return mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr
               ? mud::g_sim->gameScheduler->currentFrame
               : 0;
}

}  // namespace

bent::DebugOption& CritterGeneratorNode::disableAll() {
    static bent::DebugOption option("no critters [on load]", 0, 0, 1);
    return option;
}

void resetPuzzlePieceCount() { CritterGeneratorNode::sNextIndex = 0; }

namespace {

// The live generators, so that a critter's owner can be known for one.
std::vector<CritterGeneratorNode*>& liveGenerators() {
    static std::vector<CritterGeneratorNode*> all;
    return all;
}

}  // namespace

CritterGeneratorNode::CritterGeneratorNode() { liveGenerators().push_back(this); }

CritterGeneratorNode* CritterGeneratorNode::fromOwner(const mud::CritterOwner* owner) {
    if (owner == nullptr) return nullptr;
    // Only addresses are compared, so an owner of another type gives null instead of a bad cast.
    for (CritterGeneratorNode* g : liveGenerators())
        if (static_cast<const mud::CritterOwner*>(g) == owner) return g;
    return nullptr;
}

CritterGeneratorNode* CritterGeneratorNode::fromNode(const mud::Node* node) {
    if (node == nullptr) return nullptr;
    for (CritterGeneratorNode* g : liveGenerators())
        if (static_cast<const mud::Node*>(g) == node) return g;
    return nullptr;
}

float CritterGeneratorNode::getTerritoryRadius() const {
    if (numAttributes() <= CRITTER_RANGE) return 0.0f;
    return mud::checkedFloat(attributes[CRITTER_RANGE], 0.0f);
}

CritterGeneratorNode::~CritterGeneratorNode() {
    std::vector<CritterGeneratorNode*>& all = liveGenerators();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == this) {
            all[i] = all.back();
            all.pop_back();
            break;
        }
    // Paths made in initPath() for this system point back at the node.
    if (gPimmetNavSystem != nullptr) gPimmetNavSystem->forgetNode(this);
    // A saved jar pointer may outlive the jar, so it is used only while the simulation still holds
    // the same one.
    const bool jarLives =
        cookieJar != nullptr && mud::g_sim != nullptr && mud::g_sim->aiCookieJar == cookieJar;
    for (int i = 0; i < cookieCount; ++i)
        if (jarLives) cookieJar->destroyCookie(cookies[i]);
    if (arrays != nullptr) {
        arrays->free(cookies);
        arrays->free(liveCounts);
    }
    cookies = nullptr;
    liveCounts = nullptr;
    unregisterAIPath();
}

const char* CritterGeneratorNode::getKind() const {
    const char* kind = static_cast<const char*>(record->loadRel(kKindOffset));
    return kind != nullptr ? kind : "";
}

const char* CritterGeneratorNode::getScript() const {
    return static_cast<const char*>(record->loadRel(kScriptOffset));
}

bent::Vec3f CritterGeneratorNode::localPoint(int i) const {
    // Twelve bytes a point, three big-endian floats: point 2 starts at byte 24. The index must
    // already be in range.
    const uint8_t* p = static_cast<const uint8_t*>(record->loadRel(kPointsOffset)) + 12 * i;
    return bent::Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
}

bent::Vec3f CritterGeneratorNode::getPathPoint(int i) const {
    if (numPoints <= 0) return getParentWorldTransform().transformPoint(getLocalPosition());
    int k = i % numPoints;
    // % keeps the sign of i in C++: with 4 points, -1 gives -1 and becomes 3, so a walk may run
    // past either end.
    if (k < 0) k += numPoints;
    return getParentWorldTransform().transformPoint(localPoint(k));
}

bool CritterGeneratorNode::isPathEnabled() const {
    return numAttributes() > ENABLE && attributes[ENABLE] != 0.0f;
}

// A plain kind is the species name itself, while "$enemies.boss" reads key "boss" of table
// "enemies"; the last dot splits, so "$a.b.c" means "c" in "a.b". False, which makes init() fail,
// stands for a reference too long or a table not found; an unknown species is true with *out null.
bool CritterGeneratorNode::chooseSpecies(const char* kind, Species** out) const {
    *out = nullptr;
    const char* name = kind;
    if (kind[0] == '$') {
        char text[kMaxReference + 1];
        // strlcpy returns the full source length, so reaching the size means the text was cut.
        if (bent::strlcpy(text, kind + 1, sizeof text) >= sizeof text) return false;
        char* dot = std::strrchr(text, '.');
        mud::ConfigTable table;
        const char* key = text;
        if (dot != nullptr && dot != text) {
            *dot = '\0';
            if (!table.findSubTable(text)) return false;
            key = dot + 1;
        }
        name = table.getString(key, nullptr);
        // The species is found while the table still holds the name.
        *out = name != nullptr ? findSpecies(name) : nullptr;
        return true;
    }
    *out = findSpecies(name);
    return true;
}

bool CritterGeneratorNode::init(const mud::NodeParams* params) {
    if (!mud::DagNode::init(params)) return false;
    // Comes before every use of the record's texts and points.
    const int32_t count = checkRecord();
    if (!setUpCounts(params, count)) return false;
    // What a restored state counted alive is not made again.
    if (numAttributes() > NUM_ALIVE) attributes[NUM_ALIVE] = 0.0f;
    if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr) {
        setScheduler(mud::g_sim->gameScheduler);
        setBucket(4);
    }

    const char* kind = getKind();
    if (mud::AICookie::isCookieName(kind)) return initCookies(kind);
    if (startsWith(kind, "path:")) {
        initPath(kind);
        return true;
    }
    if (startsWith(kind, "item:")) {
        // Numbers follow the order in which item nodes are initialised, from 1 after
        // resetPuzzlePieceCount().
        itemIndex = ++sNextIndex;
        item.reset();
        return true;
    }
    return initCritters(params, kind);
}

int32_t CritterGeneratorNode::checkRecord() const {
    // The common check reaches only the locator's part of the record.
    const size_t recordBytes = mud::NodeResourceCheck::extentFrom(record->bytes());
    if (recordBytes != 0 && recordBytes < kRecordSize)
        bent::die("critterGenerator node \"%s\": its record runs past its resource", name());
    const int32_t count = record->loadS32(kPointCountOffset);
    const void* points = record->loadRel(kPointsOffset);
    if (count < 0 || (count > 0 && points == nullptr))
        bent::die("critterGenerator node \"%s\": %d points", name(), count);
    // An extent of 0 for the record skips these bounds tests, but the count above has been tested
    // either way.
    if (recordBytes != 0) {
        for (unsigned at : {kKindOffset, kScriptOffset}) {
            const char* text = static_cast<const char*>(record->loadRel(at));
            // A null text passes as one byte; any other must have its terminating zero within the
            // bytes that remain.
            size_t bytes = text != nullptr ? mud::NodeResourceCheck::extentFrom(text) : 1;
            if (bytes == 0 || (text != nullptr && std::memchr(text, 0, bytes) == nullptr))
                bent::die("critterGenerator node \"%s\": its texts lie outside", name());
        }
        // Dividing avoids an overflow that count * 12 could meet: 100 bytes hold 8 points.
        if (count > 0 && mud::NodeResourceCheck::extentFrom(points) / 12 < size_t(count))
            bent::die("critterGenerator node \"%s\": its %d points run outside", name(), count);
    }
    return count;
}

bool CritterGeneratorNode::setUpCounts(const mud::NodeParams* params, int32_t count) {
    if (liveCounts == nullptr) {
        arrays = params->allocator;
        if (arrays == nullptr) return false;
        // At least one element, so null means a failed allocation even without points.
        liveCounts = bent::allocArray<int>(*arrays, static_cast<unsigned>(count > 0 ? count : 1));
        if (liveCounts == nullptr) return false;
        for (int i = 0; i < count; ++i) liveCounts[i] = 0;
        numPoints = count;
    } else if (count < numPoints) {
        // Counts already present are kept. The array isn't grown: with 5 entries, a record of 3
        // points lowers numPoints to 3 and one of 8 leaves it at 5.
        numPoints = count;
    }
    return true;
}

bool CritterGeneratorNode::initCookies(const char* kind) {
    if (numAttributes() > ENABLE) attributes[ENABLE] = 0.0f;
    cookieJar = mud::g_sim != nullptr ? mud::g_sim->aiCookieJar : nullptr;
    if (cookieJar == nullptr || numPoints == 0 || cookies != nullptr) return true;
    cookies = bent::allocArray<mud::AICookie*>(*arrays, static_cast<unsigned>(numPoints));
    if (cookies == nullptr) return false;
    for (int i = 0; i < numPoints; ++i) {
        mud::AICookie* c = cookieJar->makeCookie(kind, i);
        if (c == nullptr) continue;
        c->setPosition(getPathPoint(i));
        // Refused cookies leave no hole, so a cookie's index may differ from its point;
        // moveCookies() therefore goes by the cookie's id.
        cookies[cookieCount++] = c;
    }
    return true;
}

void CritterGeneratorNode::initPath(const char* kind) {
    if (startsWith(kind, "path:navigation")) {
        NavigationPath* path = new NavigationPath;
        fillPath(*this, path);
        createNavSystem()->addPath(path);
    } else if (startsWith(kind, "path:pimmet")) {
        PimmetNavigationPath* path = new PimmetNavigationPath;
        fillPath(*this, path);
        path->node = this;
        createPimmetNavSystem()->addPath(path);
    } else if (startsWith(kind, "path:camnavigation")) {
        addCamNavigationPath(*this, this);
    } else {
        registerAIPath(kind + 5);
    }
}

bool CritterGeneratorNode::initCritters(const mud::NodeParams* params, const char* kind) {
    if (!chooseSpecies(kind, &species)) return false;
    if (species == nullptr) return true;
    twig::CellSet own = getCells();
    if (!own.empty())
        cell = *own.begin();
    else if (!params->cells.empty())
        cell = *params->cells.begin();
    else
        cell = twig::CellID{0};
    // The critters a restored state counted at each point.
    for (int point = 0; point < numPoints; ++point)
        for (int k = 0; k < liveCounts[static_cast<size_t>(point)]; ++k)
            emitNoCount(point, nullptr);
    return true;
}

Critter* CritterGeneratorNode::emitNoCount(int point, int* count) {
    if (count != nullptr) *count = 0;
    if (species == nullptr) {
        const char* kind = getKind();
        // One item at a time: while the handle still has its item, nothing is made. count stays 0,
        // so emit() does no bookkeeping for items.
        if (!startsWith(kind, "item:") || item) return nullptr;
        const bent::Mat4f& up = getParentWorldTransform();
        bent::Quat4f q;
        q.setFromMatrixUScale(up);
        const twig::CellID first = getFirstCell();
        mud::Cell* where = mud::g_sim != nullptr ? mud::g_sim->getCell(first) : nullptr;
        item = createItem(up.transformPoint(getLocalPosition()), where, q, kind + 5, itemIndex);
        return nullptr;
    }
    if (numPoints <= 0 || point < 0 || point >= numPoints) return nullptr;
    if (Critter::getTotal() >= kMaxLevelCritters) return nullptr;
    CritterInit init;
    init.owner = this;
    init.ownerIndex = point;
    init.species = species;
    init.script = getScript();
    init.maySleep = 0;
    init.rezIn = burst == 0 ? 1 : 0;
    init.cell = mud::g_sim != nullptr ? mud::g_sim->getCell(cell) : nullptr;
    bent::Vec3f at = getPathPoint(point);
    // Lowers the point by the scaled anchor: anchorZ 0.5 at scale 2 takes off 1.
    at.z -= species->anchorZ * species->defaultScale;
    at.x += bent::rrand(-0.01f, 0.01f);
    at.y += bent::rrand(-0.01f, 0.01f);
    // The vertical jitter is never negative, so it can't push the critter below that height.
    at.z += bent::rrand(0.0f, 0.01f);
    init.position = at;
    // A single point takes the parent's orientation; with more, each critter gets a random heading
    // over a full turn.
    if (numPoints < 2) {
        init.orientation.setFromMatrixUScale(getParentWorldTransform());
    } else {
        init.orientation = mud::coords::orient(bent::rrand(0.0f, 6.2831855f), 0.0f, 0.0f);
    }
    int made = 0;
    Critter* c = newCritter(init, &made);
    if (c != nullptr) c->setFeatures(c->getFeatures() | FEATURE_ENEMY);
    if (count != nullptr) *count = made;
    return c;
}

int CritterGeneratorNode::attrInt(int attribute) const {
    if (numAttributes() <= attribute) return 0;
    const float v = mud::checkedFloat(attributes[attribute], 0.0f);
    // Keeps the cast in range and the totals below 2^24, where a float still holds each whole
    // number exactly.
    if (v > 1e6f) return 1000000;
    if (v < -1e6f) return -1000000;
    return static_cast<int>(v);
}

int CritterGeneratorNode::limit(int attribute) const {
    if (numAttributes() <= attribute) return 0;
    float v = mud::checkedFloat(attributes[attribute], 0.0f);
    if (v > kMaxLimit) v = kMaxLimit;
    if (v < -kMaxLimit) v = -kMaxLimit;
    // A negative limit is per point: -2 with 4 points gives 8. Zero stays 0, which updateNode()
    // takes as no limit.
    if (v < 0.0f) v = -v * static_cast<float>(numPoints);
    return static_cast<int>(std::floor(v));
}

void CritterGeneratorNode::emit() {
    int count = 0;
    emitNoCount(nextPoint, &count);
    // A zero count also covers a node without points, so the division by numPoints below never
    // meets 0. A refused critter leaves nextPoint where it is, to be tried again.
    if (count == 0) return;
    liveCounts[nextPoint] += count;
    nextPoint = (nextPoint + 1) % numPoints;
    setInputAttr(NUM_ALIVE, static_cast<float>(attrInt(NUM_ALIVE) + count));
    setInputAttr(NUM_GENERATED, static_cast<float>(attrInt(NUM_GENERATED) + count));
}

void CritterGeneratorNode::countDeadCritter(int point) {
    setInputAttr(NUM_ALIVE, static_cast<float>(attrInt(NUM_ALIVE) - 1));
    setInputAttr(NUM_DEAD, static_cast<float>(attrInt(NUM_DEAD) + 1));
    if (point >= 0 && point < numPoints) liveCounts[point] -= 1;
}

void CritterGeneratorNode::moveCookies() {
    for (int i = 0; i < cookieCount; ++i) cookies[i]->setPosition(getPathPoint(cookies[i]->id));
}

void CritterGeneratorNode::updateNode(unsigned mask) {
    if (mud::AICookie::isCookieName(getKind())) {
        if ((mask & kChangedParentTransform) != 0) moveCookies();
        return;
    }
    // Equality, not a bit test: a move alone shifts a glued item and must not emit, while a move
    // together with other changes goes on below.
    if (mask == kChangedParentTransform) {
        if (Item* it = item.get()) {
            if (attributes[G2G] != 0.0f) it->setWorldTransform(getParentWorldTransform());
        }
        return;
    }
    if (numAttributes() <= ENABLE || attributes[ENABLE] == 0.0f || disableAll().get() != 0) return;
    const int A = limit(MAX_ALIVE);
    int G = limit(MAX_GENERATED);
    if (A == 0 && G == 0) {
        if (!unlimitedReported)
            OSReport("critterGenerator node \"%s\": no limit on its critters; one burst only\n",
                     name());
        unlimitedReported = true;
        // Stands in as the generated limit; once made reaches it, the limit test near the end
        // stops further updates.
        G = kMaxPerUpdate;
    }
    int alive = attrInt(NUM_ALIVE);
    int made = attrInt(NUM_GENERATED);
    int room = A != 0 ? A - alive : kMaxPerUpdate;
    const int roomG = G != 0 ? G - made : kMaxPerUpdate;
    // The tighter limit wins: 5 allowed with 3 alive leaves 2, 10 in total with 9 made leaves 1,
    // so room is 1.
    if (roomG < room) room = roomG;
    if (room > kMaxPerUpdate) room = kMaxPerUpdate;
    const unsigned now = schedulerFrame();
    const float delay = mud::checkedFloat(attributes[EMIT_DELAY], 0.0f);
    const bool timed = burst == 0 && delay != 0.0f;
    if (room > 0) {
        if (timed) {
            // 0 means no emission is planned. The first pass sets the frame: 2 s at 30 ticks from
            // frame 100 gives 160; a later pass after that frame emits one critter and clears it,
            // so the next delay starts afresh.
            if (nextEmitFrame == 0) {
                float frames = delay * mud::checkedFloat(mud::g_updateTicksPerSecond, 30.0f);
                if (!(frames > 0.0f)) frames = 0.0f;
                if (frames > 3600.0f * 60.0f) frames = 3600.0f * 60.0f;
                nextEmitFrame = now + static_cast<unsigned>(frames);
            } else if (nextEmitFrame < now) {
                emit();
                ++made;
                ++alive;
                nextEmitFrame = 0;
            }
        } else {
            for (int i = 0; i < room; ++i) emit();
            made += room;
            alive += room;
        }
    }
    if ((A != 0 && A <= alive) || (G != 0 && G <= made)) {
        // Full: no further update is booked, and the opening burst is over, so critters that are
        // made later obey the delay.
        burst = 0;
        return;
    }
    // After an emission nextEmitFrame is 0, so at frame 100 the unsigned difference wraps to -100
    // as an int; being under 2, it flags the node at once to plan the next delay.
    const int wait = timed ? static_cast<int>(nextEmitFrame - now) : 0;
    if (wait < 2) {
        flagSelf();
    } else if (getScheduler() != nullptr) {
        // Drops a booking made by an earlier update, so one wake-up is pending at most.
        unschedule();
        scheduleAt(now + static_cast<unsigned>(wait));
    }
}

void CritterGeneratorNode::updateTask() { flagSelf(); }

bent::Vec3f CritterGeneratorNode::getOrigin(int point) { return getPathPoint(point); }

bent::Quat4f CritterGeneratorNode::getOrientation() {
    bent::Quat4f q;
    q.setFromMatrixUScale(getParentWorldTransform());
    return q;
}

void CritterGeneratorNode::getScriptedPosition(int point, bent::Vec3f* position,
                                               bent::Mat4f* parentFrame) {
    bent::Vec3f p = getPathPoint(point);
    // Matches the height used in emitNoCount(), without the random shift.
    if (species != nullptr) p.z -= species->anchorZ * species->defaultScale;
    *position = p;
    *parentFrame = getParentWorldTransform();
}

bool CritterGeneratorNode::gluedToOwner(int) {
    return numAttributes() > G2G && attributes[G2G] != 0.0f;
}

const char* CritterGeneratorNode::getOwnerName() const { return name(); }

void initPigNodesModule() {
    TandrelPlatform::registerKinds();
    // Ties the type name to its factory, so it must run before such nodes are created.
    mud::Node::registerNodeFactory("critterGenerator",
                                   mud::RegisterNodeType<CritterGeneratorNode>::make);
}

}  // namespace game
