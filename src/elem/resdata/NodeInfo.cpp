/*
 * Keeps a registry of node type schemas and defines the built-in ones. Constructing a NodeInfo
 * inserts it into one shared array sorted by name, and destroying it takes it out, so lookups by
 * name or by position see the schemas alive at that moment. A schema stores just the rows it adds
 * to its parent's, and an attribute index or name is resolved by walking up the parent links. A
 * parent must therefore be built before its children and outlive them. The row tables in the
 * second half feed static NodeInfo objects, which register themselves during static
 * initialisation.
 */
#include "elem/resdata/NodeInfo.h"

#include <cstring>
#include <vector>

namespace twig {

namespace {

// The array holds plain pointers and owns none of the schemas; each NodeInfo enters and leaves
// through its own constructor and destructor.
std::vector<const NodeInfo*>& schemas() {
    // A function-local static is built on first use, so a NodeInfo constructed during another
    // source file's static initialisation still finds a live array. It is also complete before the
    // first static NodeInfo finishes constructing, so it is destroyed after them and their
    // destructors can still erase from it.
    static std::vector<const NodeInfo*> s_schemas;
    return s_schemas;
}

// The first position whose name is not below name.
size_t lowerBound(const char* name) {
    // Bisection over [lo, hi): names before lo are below the key, names from hi on are not. With
    // "dag", "node", "timer" and the key "lod", mid 1 ("node") sets hi to 1, mid 0 ("dag") sets lo
    // to 1, and 1 is returned. The order is that of strcmp, so it is case-sensitive.
    const std::vector<const NodeInfo*>& v = schemas();
    size_t lo = 0;
    size_t hi = v.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (std::strcmp(v[mid]->name(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // This equals the array size when every name is below the key or the array is empty, so a
    // caller must check the range before it reads the element.
    return lo;
}

// The result comes from new[], so its owner must release it with delete[]; the NodeInfo destructor
// does this for names and row names.
char* copyString(const char* s) {
    // The extra byte makes the copy below include the terminating zero.
    size_t n = std::strlen(s) + 1;
    char* c = new char[n];
    std::memcpy(c, s, n);
    return c;
}

}  // namespace

// The first own index is the parent's count, so the parent must already be constructed and count
// must not be smaller than the parent's. The attributes array must hold count minus m_first rows,
// with its element 0 describing index m_first. Without ownsCopies the name and the rows are kept
// by pointer and must outlive the schema; the parent is kept by pointer in both modes.
NodeInfo::NodeInfo(const NodeInfo* parent, const char* name, int count, int repeat,
                   const NodeAttributeInfo* attributes, bool ownsCopies)
    : m_parent(parent),
      m_name(name),
      m_first(parent != nullptr ? parent->m_count : 0),
      m_count(count),
      m_repeat(repeat),
      m_attributes(attributes),
      m_ownsCopies(ownsCopies) {
    // With ownsCopies the caller may release its name and rows once the constructor returns,
    // because the names and rows are all duplicated here.
    if (ownsCopies) {
        m_name = copyString(name);
        // Just the type's own rows are copied. A type with count 8 under a parent with count 5
        // copies 3 rows; the other 5 stay with its ancestors.
        int own = count - m_first;
        if (attributes != nullptr && own > 0) {
            NodeAttributeInfo* rows = new NodeAttributeInfo[own];
            for (int i = 0; i < own; ++i) {
                // The struct assignment copies the name as a pointer, so the next statement must
                // replace it with a private copy; otherwise the destructor would delete the
                // caller's string.
                rows[i] = attributes[i];
                rows[i].name = copyString(attributes[i].name);
            }
            m_attributes = rows;
        } else {
            // With no rows to copy the pointer is cleared, so no reference to the caller's array
            // remains and the destructor has nothing to free.
            m_attributes = nullptr;
        }
    }
    // m_name must have its final value by now, since the search compares it and later searches
    // read it through name(). A schema whose name is already present goes in front of the older
    // one, so findNodeInfo returns the newer until that is destroyed.
    std::vector<const NodeInfo*>& v = schemas();
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(lowerBound(m_name)), this);
}

// Leaves the array first and frees the name afterwards, so no entry in the array has a released
// name.
NodeInfo::~NodeInfo() {
    std::vector<const NodeInfo*>& v = schemas();
    // The search goes by address rather than by name, because two schemas may share a name and
    // bisection could land on the other one.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == this) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // This mirrors the constructor: row names first, while the rows that point to them still
    // exist, then the rows, then the type name. Schemas that borrow their data skip it all.
    if (m_ownsCopies) {
        if (m_attributes != nullptr) {
            // m_count - m_first is the same row count the constructor copied; neither field
            // changes in between.
            for (int i = 0; i < m_count - m_first; ++i) delete[] m_attributes[i].name;
            delete[] m_attributes;
        }
        delete[] m_name;
    }
}

// Finds the type whose own range contains index, then turns index into an offset in that type's
// table. For pEmitter, index 2 is below its first index 5 and below pComponent's 4, so the walk
// stops at locator, whose first index is 1, and returns its row 1, localPositionY.
const NodeAttributeInfo* NodeInfo::getAttribute(int index) const {
    // A negative index must be turned away here: the walk below stops at the latest at a root,
    // whose first index is 0, and a negative index would carry it past the root to a null parent.
    if (index < 0) return nullptr;
    const NodeInfo* t = this;
    while (t->m_first > index) t = t->m_parent;
    // A type that adds no rows has a null table. For joint, an index below 10 has already moved on
    // to a parent, so only an index from 10 up ends here.
    if (t->m_attributes == nullptr) return nullptr;
    if (index < t->m_count) return &t->m_attributes[index - t->m_first];
    // The index is beyond the type's last row. The walk cannot have left the starting type in this
    // case, since a child's first index is its parent's count.
    if (t->m_repeat <= 0) return nullptr;
    // Indices past the end cycle through the last m_repeat rows. The sequencer has count 8 and
    // repeat 4, so index 8 maps to row 4 + 0 = 4 (Active) and index 13 to row 4 + 5 % 4 = 5
    // (Enable). The repeating rows must be the type's own, as the offset below is taken from
    // m_first.
    int row = t->m_count - t->m_repeat + (index - t->m_count) % t->m_repeat;
    return &t->m_attributes[row - t->m_first];
}

// Names are compared as whole strings, with no parsing of brackets. For a repeating type this
// yields the stored row, whose index field is that of the first group, not of a later repetition.
const NodeAttributeInfo* NodeInfo::findAttribute(const char* name) const {
    for (const NodeInfo* t = this; t != nullptr; t = t->m_parent) {
        // A type without rows of its own is passed over, not treated as the end: a search on pNull
        // goes on to pComponent and finds enable there.
        if (t->m_attributes == nullptr) continue;
        for (int i = 0; i < t->m_count - t->m_first; ++i)
            if (std::strcmp(t->m_attributes[i].name, name) == 0) return &t->m_attributes[i];
    }
    return nullptr;
}

const NodeInfo* findNodeInfo(const char* name) {
    size_t i = lowerBound(name);
    const std::vector<const NodeInfo*>& v = schemas();
    // lowerBound gives the place where the name would be inserted, so both the range and an exact
    // match have to be tested before the entry counts as found.
    if (i < v.size() && std::strcmp(v[i]->name(), name) == 0) return v[i];
    return nullptr;
}

int getNodeInfoCount() { return static_cast<int>(schemas().size()); }

// A position holds good only until a schema is created or destroyed, since either shifts the
// entries behind it. Callers that need a lasting handle should keep the pointer, which stays valid
// for the life of the schema. An i outside the array gives null.
const NodeInfo* getNodeInfo(int i) {
    if (i < 0 || i >= getNodeInfoCount()) return nullptr;
    return schemas()[static_cast<size_t>(i)];
}

namespace {

// The engine's schemas. Flags are 0x3 (a plain number) unless stated; each
// parent precedes its children.
const NodeAttributeInfo s_combinerRows[] = {
    {0, "inputs[0]", 0x23, 0.0f},   {1, "inputs[1]", 0x23, 0.0f},   {2, "inputs[2]", 0x23, 0.0f},
    {3, "inputs[3]", 0x23, 0.0f},   {4, "inputs[4]", 0x23, 0.0f},   {5, "inputs[5]", 0x23, 0.0f},
    {6, "inputs[6]", 0x23, 0.0f},   {7, "inputs[7]", 0x23, 0.0f},   {8, "inputs[8]", 0x23, 0.0f},
    {9, "inputs[9]", 0x23, 0.0f},   {10, "inputs[10]", 0x23, 0.0f}, {11, "inputs[11]", 0x23, 0.0f},
    {12, "inputs[12]", 0x23, 0.0f}, {13, "inputs[13]", 0x23, 0.0f}, {14, "inputs[14]", 0x23, 0.0f},
    {15, "inputs[15]", 0x23, 0.0f}, {16, "index", 0x103, 0.0f},     {17, "output", 0x103, 0.0f},
};
// Operands have flags 0x3 and results 0x103, which is the same kind with kSaved added.
const NodeAttributeInfo s_mathNodeRows[] = {
    {0, "function", 0x3, 0.0f}, {1, "in0X", 0x3, 0.0f},    {2, "in0Y", 0x3, 0.0f},
    {3, "in0Z", 0x3, 0.0f},     {4, "in1X", 0x3, 0.0f},    {5, "in1Y", 0x3, 0.0f},
    {6, "in1Z", 0x3, 0.0f},     {7, "out0X", 0x103, 0.0f}, {8, "out0Y", 0x103, 0.0f},
    {9, "out0Z", 0x103, 0.0f},
};
// Flags 0x105 are KIND_SWITCH with kSaved added; 0x104 is KIND_LEVEL with the same bit.
const NodeAttributeInfo s_toggleRows[] = {
    {0, "pause", 0x5, 0.0f},   {1, "turnOn", 0x5, 0.0f},   {2, "turnOff", 0x5, 0.0f},
    {3, "toggle", 0x5, 0.0f},  {4, "lock", 0x5, 0.0f},     {5, "onTime", 0x0, 0.0f},
    {6, "offTime", 0x0, 0.0f}, {7, "output", 0x104, 0.0f}, {8, "goal", 0x105, 0.0f},
    {9, "state", 0x105, 0.0f}, {10, "stable", 0x5, 0.0f},
};
// This single row is index 0 of every type descended from dag, which is why the tables of its
// direct children start at index 1. A row added here would shift the indices of all those tables.
const NodeAttributeInfo s_dagRows[] = {
    {0, "lodVisibility", 0x5, 1.0f},
};
// Scale defaults to 1 while translation and rotation default to 0, so the defaults together
// describe an identity transform.
const NodeAttributeInfo s_transformRows[] = {
    {1, "translateX", 0x1, 0.0f}, {2, "translateY", 0x1, 0.0f}, {3, "translateZ", 0x1, 0.0f},
    {4, "rotateX", 0x2, 0.0f},    {5, "rotateY", 0x2, 0.0f},    {6, "rotateZ", 0x2, 0.0f},
    {7, "scaleX", 0x3, 1.0f},     {8, "scaleY", 0x3, 1.0f},     {9, "scaleZ", 0x3, 1.0f},
};
// The numbering continues from transform, which ends at index 9, so output[i] sits at index 11 +
// i.
const NodeAttributeInfo s_lodRows[] = {
    {10, "cameraDistance", 0x1, 0.0f}, {11, "output[0]", 0x4, 0.0f}, {12, "output[1]", 0x4, 0.0f},
    {13, "output[2]", 0x4, 0.0f},      {14, "output[3]", 0x4, 0.0f}, {15, "output[4]", 0x4, 0.0f},
    {16, "output[5]", 0x4, 0.0f},      {17, "output[6]", 0x4, 0.0f}, {18, "output[7]", 0x4, 0.0f},
    {19, "output[8]", 0x4, 0.0f},      {20, "output[9]", 0x4, 0.0f},
};
// These follow dag's row 0 and bring the count to 4, so the tables of locator's direct children
// start at index 4.
const NodeAttributeInfo s_locatorRows[] = {
    {1, "localPositionX", 0x1, 0.0f},
    {2, "localPositionY", 0x1, 0.0f},
    {3, "localPositionZ", 0x1, 0.0f},
};
const NodeAttributeInfo s_lightRows[] = {
    {4, "colorR", 0x4, 0.0f},    {5, "colorG", 0x4, 0.0f},    {6, "colorB", 0x4, 0.0f},
    {7, "intensity", 0x3, 0.0f}, {8, "coneAngle", 0x2, 0.0f}, {9, "penumbraAngle", 0x2, 0.0f},
};
// The parent is dag rather than transform, so there are no translate, rotate or scale rows among
// the inherited ones.
const NodeAttributeInfo s_platformRows[] = {
    {1, "touch", 0x15, 0.0f},         {2, "whack", 0x15, 0.0f},
    {3, "actionButton", 0x15, 0.0f},  {4, "actionButtonPressure", 0x14, 0.0f},
    {5, "joystickEnable", 0xd, 0.0f}, {6, "joystickOn", 0x15, 0.0f},
    {7, "joystickX", 0x14, 0.0f},     {8, "joystickY", 0x14, 0.0f},
    {9, "gameVisible", 0xc, 1.0f},    {10, "gameSolid", 0xd, 1.0f},
    {11, "gameInW", 0xb, 0.0f},       {12, "gameInX", 0xb, 0.0f},
    {13, "gameInY", 0xb, 0.0f},       {14, "gameInZ", 0xb, 0.0f},
    {15, "gameOutW", 0x13, 0.0f},     {16, "gameOutX", 0x13, 0.0f},
    {17, "gameOutY", 0x13, 0.0f},     {18, "gameOutZ", 0x13, 0.0f},
    {19, "slippery", 0xd, 0.0f},      {20, "pushEnable", 0xd, 0.0f},
    {21, "pushX", 0xb, 0.0f},         {22, "pushY", 0xb, 0.0f},
    {23, "pushZ", 0xb, 0.0f},         {24, "pushRadial", 0xb, 0.0f},
    {25, "MeshOffset", 0xb, 0.0f},
};
const NodeAttributeInfo s_sndfxRows[] = {
    {4, "enable", 0x5, 0.0f},      {5, "volume", 0x4, 0.0f},         {6, "pan", 0x3, 0.0f},
    {7, "pitchAdjust", 0x3, 0.0f}, {8, "maxDistance", 0x1, 1000.0f}, {9, "minDistance", 0x1, 1.0f},
    {10, "attack", 0x0, 0.0f},     {11, "decay", 0x0, 0.0f},         {12, "sustain", 0x3, 0.0f},
    {13, "release", 0x0, 0.0f},    {14, "isPlaying", 0x5, 0.0f},
};
const NodeAttributeInfo s_audioBusManipulatorRows[] = {
    {0, "masterVolume", 0x3, 0.0f},     {1, "masterPitch", 0x3, 0.0f},
    {2, "sfxVolume", 0x3, 0.0f},        {3, "sfxPitch", 0x3, 0.0f},
    {4, "dialogVolume", 0x3, 0.0f},     {5, "dialogPitch", 0x3, 0.0f},
    {6, "musicVolume", 0x3, 0.0f},      {7, "musicPitch", 0x3, 0.0f},
    {8, "backgroundVolume", 0x3, 0.0f}, {9, "backgroundPitch", 0x3, 0.0f},
};
const NodeAttributeInfo s_playerLocationRows[] = {
    {4, "teleport", 0x5, 0.0f},
    {5, "teleported", 0x105, 0.0f},
    {6, "clearTeleported", 0x5, 0.0f},
};
const NodeAttributeInfo s_levelSwitchRows[] = {
    {0, "activate", 0x5, 0.0f},
};
// fov has KIND_ANGLE and defaults to 90, while freezePlayer is the one switch here that is on by
// default.
const NodeAttributeInfo s_cameraRows[] = {
    {4, "enable", 0x5, 0.0f},
    {5, "freezePlayer", 0x5, 1.0f},
    {6, "followPlayer", 0x5, 0.0f},
    {7, "fov", 0x2, 90.0f},
};
// currentTime has flags 0x100, which is KIND_TIME (0) plus kSaved; the low bits being zero does
// not mean that the kind is unset.
const NodeAttributeInfo s_timerRows[] = {
    {0, "startTime", 0x0, 0.0f},     {1, "stopTime", 0x0, 0.0f}, {2, "rate", 0x3, 0.0f},
    {3, "enable", 0x5, 0.0f},        {4, "repeat", 0x5, 0.0f},   {5, "reset", 0x5, 0.0f},
    {6, "currentTime", 0x100, 0.0f},
};
// The last four rows are the repeating group and must stay at the end of the table. Names are
// case-sensitive: enable is index 0, whereas Enable is index 5 and belongs to the group.
const NodeAttributeInfo s_sequencerRows[] = {
    {0, "enable", 0x5, 0.0f},        {1, "rate", 0x3, 0.0f},     {2, "currentSeg", 0x103, 0.0f},
    {3, "currentTime", 0x100, 0.0f}, {4, "Active", 0x105, 0.0f}, {5, "Enable", 0x5, 0.0f},
    {6, "Start", 0x0, 0.0f},         {7, "End", 0x0, 0.0f},
};
const NodeAttributeInfo s_damperRows[] = {
    {0, "enable", 0x5, 0.0f},       {1, "goal", 0x3, 0.0f},     {2, "rate", 0x3, 0.0f},
    {3, "acceleration", 0x3, 0.0f}, {4, "output", 0x103, 0.0f}, {5, "distance", 0x3, 0.0f},
};
const NodeAttributeInfo s_pSystemRows[] = {
    {4, "enable", 0x5, 0.0f},
    {5, "emitRate", 0x3, 0.0f},
    {6, "updateRate", 0x3, 0.0f},
    {7, "sortOffset", 0x3, 0.0f},
};
const NodeAttributeInfo s_pRendererRows[] = {
    {0, "enable", 0x5, 0.0f},          {1, "useZWrites", 0x5, 0.0f},
    {2, "useLighting", 0x5, 0.0f},     {3, "useDepthSort", 0x5, 0.0f},
    {4, "perParticleAge1", 0x3, 0.0f}, {5, "perParticleAge2", 0x3, 0.0f},
    {6, "color1R", 0x3, 0.0f},         {7, "color1G", 0x3, 0.0f},
    {8, "color1B", 0x3, 0.0f},         {9, "color2R", 0x3, 0.0f},
    {10, "color2G", 0x3, 0.0f},        {11, "color2B", 0x3, 0.0f},
    {12, "alpha1", 0x3, 0.0f},         {13, "alpha2", 0x3, 0.0f},
    {14, "size1", 0x3, 0.0f},          {15, "size2", 0x3, 0.0f},
    {16, "maxSizeMode", 0x3, 0.0f},
};
const NodeAttributeInfo s_pRendererBRows[] = {
    {0, "enable", 0x5, 0.0f},       {1, "useZWrites", 0x5, 0.0f}, {2, "useLighting", 0x5, 0.0f},
    {3, "useDepthSort", 0x5, 0.0f}, {4, "blendMode", 0x3, 0.0f},  {5, "color1R", 0x3, 0.0f},
    {6, "color1G", 0x3, 0.0f},      {7, "color1B", 0x3, 0.0f},    {8, "color2R", 0x3, 0.0f},
    {9, "color2G", 0x3, 0.0f},      {10, "color2B", 0x3, 0.0f},   {11, "colorAge1", 0x3, 0.0f},
    {12, "colorAge2", 0x3, 0.0f},   {13, "alpha1", 0x3, 0.0f},    {14, "alpha2", 0x3, 0.0f},
    {15, "alphaAge1", 0x3, 0.0f},   {16, "alphaAge2", 0x3, 0.0f}, {17, "size1", 0x3, 0.0f},
    {18, "size2", 0x3, 0.0f},       {19, "sizeAge1", 0x3, 0.0f},  {20, "sizeAge2", 0x3, 0.0f},
    {21, "maxSizeMode", 0x3, 0.0f},
};
// The particle types below inherit this enable as index 4, so their own tables start at 5 and need
// no enable row.
const NodeAttributeInfo s_pComponentRows[] = {
    {4, "enable", 0x5, 0.0f},
};
const NodeAttributeInfo s_pEmitterRows[] = {
    {5, "emitRate", 0x3, 0.0f},
    {6, "positionVarianceX", 0x3, 0.0f},
    {7, "positionVarianceY", 0x3, 0.0f},
    {8, "positionVarianceZ", 0x3, 0.0f},
    {9, "velocityBaseX", 0x3, 0.0f},
    {10, "velocityBaseY", 0x3, 0.0f},
    {11, "velocityBaseZ", 0x3, 0.0f},
    {12, "velocityVarianceX", 0x3, 0.0f},
    {13, "velocityVarianceY", 0x3, 0.0f},
    {14, "velocityVarianceZ", 0x3, 0.0f},
    {15, "scaleRangeMin", 0x3, 1.0f},
    {16, "scaleRangeMax", 0x3, 1.0f},
    {17, "localVelocityFactor", 0x3, 0.0f},
};
// The rows equal those of pEmitter, but both types derive from pComponent, so a change to one
// table does not reach the other.
const NodeAttributeInfo s_pBodyEmitterRows[] = {
    {5, "emitRate", 0x3, 0.0f},
    {6, "positionVarianceX", 0x3, 0.0f},
    {7, "positionVarianceY", 0x3, 0.0f},
    {8, "positionVarianceZ", 0x3, 0.0f},
    {9, "velocityBaseX", 0x3, 0.0f},
    {10, "velocityBaseY", 0x3, 0.0f},
    {11, "velocityBaseZ", 0x3, 0.0f},
    {12, "velocityVarianceX", 0x3, 0.0f},
    {13, "velocityVarianceY", 0x3, 0.0f},
    {14, "velocityVarianceZ", 0x3, 0.0f},
    {15, "scaleRangeMin", 0x3, 1.0f},
    {16, "scaleRangeMax", 0x3, 1.0f},
    {17, "localVelocityFactor", 0x3, 0.0f},
};
// The indices run from 5 to 25, which makes 21 rows and matches the count of 26 less the 5
// inherited. Despite the shared emitRate, this type inherits nothing from pEmitter.
const NodeAttributeInfo s_pBurstEmitterRows[] = {
    {5, "emitRate", 0x3, 0.0f},
    {6, "spacing", 0x3, 0.0f},
    {7, "maxCount", 0x3, 0.0f},
    {8, "velocityBaseX", 0x3, 0.0f},
    {9, "velocityBaseY", 0x3, 0.0f},
    {10, "velocityBaseZ", 0x3, 0.0f},
    {11, "velocityVarianceX", 0x3, 0.0f},
    {12, "velocityVarianceY", 0x3, 0.0f},
    {13, "velocityVarianceZ", 0x3, 0.0f},
    {14, "kinkCountMin", 0x3, 0.0f},
    {15, "kinkCountMax", 0x3, 0.0f},
    {16, "kinkRadialOffsetMin", 0x3, 0.0f},
    {17, "kinkRadialOffsetMax", 0x3, 0.0f},
    {18, "kinkAxialOffsetMin", 0x3, 0.0f},
    {19, "kinkAxialOffsetMax", 0x3, 0.0f},
    {20, "kinkSmoothnessMin", 0x3, 0.0f},
    {21, "kinkSmoothnessMax", 0x3, 0.0f},
    {22, "branchLevelMin", 0x3, 0.0f},
    {23, "branchLevelMax", 0x3, 0.0f},
    {24, "splitCountMin", 0x3, 0.0f},
    {25, "splitCountMax", 0x3, 0.0f},
};
const NodeAttributeInfo s_pAcceleratorRows[] = {
    {5, "nearMagnitude", 0x3, 0.0f},
    {6, "farMagnitude", 0x3, 0.0f},
    {7, "maxDistance", 0x3, 0.0f},
};
const NodeAttributeInfo s_pGravityRows[] = {
    {5, "magnitude", 0x3, 0.0f},
    {6, "maxDistance", 0x3, 0.0f},
};
const NodeAttributeInfo s_pVortexRows[] = {
    {5, "radius", 0x3, 0.0f},
};
const NodeAttributeInfo s_pPlaneDeflectorRows[] = {
    {5, "normalFactor", 0x3, 0.0f},
    {6, "tangentalFactor", 0x3, 0.0f},
};
const NodeAttributeInfo s_pSphereDeflectorRows[] = {
    {5, "normalFactor", 0x3, 0.0f},
    {6, "tangentalFactor", 0x3, 0.0f},
    {7, "radius", 0x3, 0.0f},
};
const NodeAttributeInfo s_pSinkRows[] = {
    {5, "maxAge", 0x3, 0.0f},
    {6, "maxDistance", 0x3, 0.0f},
    {7, "justSunk", 0x3, 0.0f},
    {8, "totalSunk", 0x103, 0.0f},
};
const NodeAttributeInfo s_pBoxSinkRows[] = {
    {5, "sizeX", 0x3, 0.0f},    {6, "sizeY", 0x3, 0.0f},       {7, "sizeZ", 0x3, 0.0f},
    {8, "justSunk", 0x3, 0.0f}, {9, "totalSunk", 0x103, 0.0f},
};
// enable defaults to 1 here, unlike the enable rows of pComponent or pSystem, which default to 0.
const NodeAttributeInfo s_critterGeneratorRows[] = {
    {4, "g2g", 0x5, 0.0f},        {5, "playAnimIndex", 0x3, 1.0f}, {6, "numGenerated", 0x103, 0.0f},
    {7, "numAlive", 0x103, 0.0f}, {8, "numDead", 0x103, 0.0f},     {9, "maxGenerated", 0x3, 1.0f},
    {10, "maxAlive", 0x3, 0.0f},  {11, "critterRange", 0x1, 0.0f}, {12, "emitDelay", 0x0, 0.0f},
    {13, "enable", 0x5, 1.0f},
};
const NodeAttributeInfo s_randomNumberRows[] = {
    {0, "enable", 0x5, 0.0f},     {1, "minNumber", 0x3, 0.0f},        {2, "maxNumber", 0x3, 0.0f},
    {3, "updateTime", 0x0, 0.0f}, {4, "smoothTransition", 0x5, 0.0f}, {5, "output", 0x103, 0.0f},
};
// input[i] is at index i and its weight[i] at 10 + i, so input[3] pairs with index 13. Weights
// default to 1.
const NodeAttributeInfo s_blendWeightedRows[] = {
    {0, "input[0]", 0x3, 0.0f},   {1, "input[1]", 0x3, 0.0f},   {2, "input[2]", 0x3, 0.0f},
    {3, "input[3]", 0x3, 0.0f},   {4, "input[4]", 0x3, 0.0f},   {5, "input[5]", 0x3, 0.0f},
    {6, "input[6]", 0x3, 0.0f},   {7, "input[7]", 0x3, 0.0f},   {8, "input[8]", 0x3, 0.0f},
    {9, "input[9]", 0x3, 0.0f},   {10, "weight[0]", 0x3, 1.0f}, {11, "weight[1]", 0x3, 1.0f},
    {12, "weight[2]", 0x3, 1.0f}, {13, "weight[3]", 0x3, 1.0f}, {14, "weight[4]", 0x3, 1.0f},
    {15, "weight[5]", 0x3, 1.0f}, {16, "weight[6]", 0x3, 1.0f}, {17, "weight[7]", 0x3, 1.0f},
    {18, "weight[8]", 0x3, 1.0f}, {19, "weight[9]", 0x3, 1.0f}, {20, "output", 0x3, 0.0f},
};
// fxIn[i] is at index 4 + i and fxOut[i] at 14 + i.
const NodeAttributeInfo s_effectControlRows[] = {
    {0, "autoUnload", 0x5, 0.0f},  {1, "requestUnload", 0x105, 0.0f},
    {2, "forceUnload", 0x5, 0.0f}, {3, "detachEffect", 0x5, 0.0f},
    {4, "fxIn[0]", 0x103, 0.0f},   {5, "fxIn[1]", 0x103, 0.0f},
    {6, "fxIn[2]", 0x103, 0.0f},   {7, "fxIn[3]", 0x103, 0.0f},
    {8, "fxIn[4]", 0x103, 0.0f},   {9, "fxIn[5]", 0x103, 0.0f},
    {10, "fxIn[6]", 0x103, 0.0f},  {11, "fxIn[7]", 0x103, 0.0f},
    {12, "fxIn[8]", 0x103, 0.0f},  {13, "fxIn[9]", 0x103, 0.0f},
    {14, "fxOut[0]", 0x103, 0.0f}, {15, "fxOut[1]", 0x103, 0.0f},
    {16, "fxOut[2]", 0x103, 0.0f}, {17, "fxOut[3]", 0x103, 0.0f},
    {18, "fxOut[4]", 0x103, 0.0f}, {19, "fxOut[5]", 0x103, 0.0f},
    {20, "fxOut[6]", 0x103, 0.0f}, {21, "fxOut[7]", 0x103, 0.0f},
    {22, "fxOut[8]", 0x103, 0.0f}, {23, "fxOut[9]", 0x103, 0.0f},
};
// fxIn[i] is at index 11 + i and fxOut[i] at 21 + i, so these positions differ from those in
// effectControl although the names agree; look the rows up by name when moving between the two.
const NodeAttributeInfo s_effectRows[] = {
    {4, "loadEffect", 0x5, 0.0f},  {5, "stopEffect", 0x5, 0.0f},  {6, "detachEffect", 0x5, 0.0f},
    {7, "fxTotal", 0x103, 0.0f},   {8, "fxActive", 0x3, 0.0f},    {9, "autoStop", 0x5, 1.0f},
    {10, "autoDetach", 0x5, 0.0f}, {11, "fxIn[0]", 0x3, 0.0f},    {12, "fxIn[1]", 0x3, 0.0f},
    {13, "fxIn[2]", 0x3, 0.0f},    {14, "fxIn[3]", 0x3, 0.0f},    {15, "fxIn[4]", 0x3, 0.0f},
    {16, "fxIn[5]", 0x3, 0.0f},    {17, "fxIn[6]", 0x3, 0.0f},    {18, "fxIn[7]", 0x3, 0.0f},
    {19, "fxIn[8]", 0x3, 0.0f},    {20, "fxIn[9]", 0x3, 0.0f},    {21, "fxOut[0]", 0x103, 0.0f},
    {22, "fxOut[1]", 0x103, 0.0f}, {23, "fxOut[2]", 0x103, 0.0f}, {24, "fxOut[3]", 0x103, 0.0f},
    {25, "fxOut[4]", 0x103, 0.0f}, {26, "fxOut[5]", 0x103, 0.0f}, {27, "fxOut[6]", 0x103, 0.0f},
    {28, "fxOut[7]", 0x103, 0.0f}, {29, "fxOut[8]", 0x103, 0.0f}, {30, "fxOut[9]", 0x103, 0.0f},
};
// The first 32 rows are four blocks of eight, one for each texture, so texture n starts at index 8
// * (n - 1): texture3Scale is 16 + 2 = 18. The lighting and alpha rows follow from 32.
const NodeAttributeInfo s_shaderRows[] = {
    {0, "texture1CurrentFrame", 0x3, 0.0f},  {1, "texture1FrameRate", 0x3, 0.0f},
    {2, "texture1Scale", 0x3, 0.0f},         {3, "texture1Rotation", 0x3, 0.0f},
    {4, "texture1TranslateU", 0x3, 0.0f},    {5, "texture1TranslateV", 0x3, 0.0f},
    {6, "texture1URate", 0x3, 0.0f},         {7, "texture1URate", 0x3, 0.0f},
    {8, "texture2CurrentFrame", 0x3, 0.0f},  {9, "texture2FrameRate", 0x3, 0.0f},
    {10, "texture2Scale", 0x3, 0.0f},        {11, "texture2Rotation", 0x3, 0.0f},
    {12, "texture2TranslateU", 0x3, 0.0f},   {13, "texture2TranslateV", 0x3, 0.0f},
    {14, "texture2URate", 0x3, 0.0f},        {15, "texture2URate", 0x3, 0.0f},
    {16, "texture3CurrentFrame", 0x3, 0.0f}, {17, "texture3FrameRate", 0x3, 0.0f},
    {18, "texture3Scale", 0x3, 0.0f},        {19, "texture3Rotation", 0x3, 0.0f},
    {20, "texture3TranslateU", 0x3, 0.0f},   {21, "texture3TranslateV", 0x3, 0.0f},
    {22, "texture3URate", 0x3, 0.0f},        {23, "texture3URate", 0x3, 0.0f},
    {24, "texture4CurrentFrame", 0x3, 0.0f}, {25, "texture4FrameRate", 0x3, 0.0f},
    {26, "texture4Scale", 0x3, 0.0f},        {27, "texture4Rotation", 0x3, 0.0f},
    {28, "texture4TranslateU", 0x3, 0.0f},   {29, "texture4TranslateV", 0x3, 0.0f},
    {30, "texture4URate", 0x3, 0.0f},        {31, "texture4URate", 0x3, 0.0f},
    {32, "enableLighting", 0x5, 0.0f},       {33, "diffuseRed", 0x4, 0.0f},
    {34, "diffuseGreen", 0x4, 0.0f},         {35, "diffuseBlue", 0x4, 0.0f},
    {36, "ambientRed", 0x4, 0.0f},           {37, "ambientGreen", 0x4, 0.0f},
    {38, "ambientBlue", 0x4, 0.0f},          {39, "specularRed", 0x4, 0.0f},
    {40, "specularGreen", 0x4, 0.0f},        {41, "specularBlue", 0x4, 0.0f},
    {42, "emissiveRed", 0x4, 0.0f},          {43, "emissiveGreen", 0x4, 0.0f},
    {44, "emissiveBlue", 0x4, 0.0f},         {45, "power", 0x3, 0.0f},
    {46, "ShaderAlpha", 0x4, 0.0f},          {47, "alphaRef", 0x4, 0.0f},
    {48, "glowAmount", 0x4, 0.0f},
};
const NodeAttributeInfo s_gameSaveControlRows[] = {
    {4, "doSave", 0x5, 0.0f},
    {5, "active", 0x105, 0.0f},
    {6, "restored", 0x105, 0.0f},
    {7, "clearRestored", 0x5, 0.0f},
};
const NodeAttributeInfo s_gameStateRows[] = {
    {0, "value0", 0x103, 0.0f}, {1, "value1", 0x103, 0.0f}, {2, "value2", 0x103, 0.0f},
    {3, "value3", 0x103, 0.0f}, {4, "value4", 0x103, 0.0f}, {5, "value5", 0x103, 0.0f},
    {6, "value6", 0x103, 0.0f}, {7, "value7", 0x103, 0.0f}, {8, "value8", 0x103, 0.0f},
    {9, "value9", 0x103, 0.0f},
};
// The table starts at 1 because polyTrail hangs directly under dag.
const NodeAttributeInfo s_polyTrailRows[] = {
    {1, "enable", 0x5, 0.0f},      {2, "lineLength", 0x1, 0.0f},    {3, "maxDistance", 0x1, 0.0f},
    {4, "maxAge", 0x0, 0.0f},      {5, "startColorR", 0x3, 0.0f},   {6, "startColorG", 0x3, 0.0f},
    {7, "startColorB", 0x3, 0.0f}, {8, "endColorR", 0x3, 0.0f},     {9, "endColorG", 0x3, 0.0f},
    {10, "endColorB", 0x3, 0.0f},  {11, "subdivisions", 0x3, 0.0f}, {12, "billboard", 0x5, 0.0f},
    {13, "paramMode", 0x3, 6.0f},
};
const NodeAttributeInfo s_worldLocatorRows[] = {
    {4, "worldPosX", 0x1, 0.0f},
    {5, "worldPosY", 0x1, 0.0f},
    {6, "worldPosZ", 0x1, 0.0f},
};
const NodeAttributeInfo s_rumbleRows[] = {
    {4, "rumbleScale", 0x3, 0.0f},     {5, "bigRumble", 0x3, 0.0f},
    {6, "littleRumble", 0x3, 0.0f},    {7, "shakeVertical", 0x2, 0.0f},
    {8, "shakeHorizontal", 0x2, 0.0f}, {9, "distanceAttenuation", 0x5, 0.0f},
    {10, "innerDistance", 0x1, 0.0f},  {11, "outerDistance", 0x1, 0.0f},
};
const NodeAttributeInfo s_latchRows[] = {
    {0, "input", 0x3, 0.0f},
    {1, "update", 0x5, 0.0f},
    {2, "output", 0x103, 0.0f},
};
const NodeAttributeInfo s_helpnodeRows[] = {
    {0, "activate", 0x5, 0.0f},
};
const NodeAttributeInfo s_puppetMasterRows[] = {
    {4, "walkThisWay", 0x5, 0.0f},
};
const NodeAttributeInfo s_projectorRows[] = {
    {1, "textureFrame", 0x3, 0.0f},
    {2, "textureAlpha", 0x4, 1.0f},
};
const NodeAttributeInfo s_luaScriptRows[] = {
    {0, "run", 0x5, 0.0f},
};
// loadBody, gameVisible, activeAnim and updateSpeed default to 1; the animation switches default
// to 0.
const NodeAttributeInfo s_bodyRows[] = {
    {4, "loadBody", 0x5, 1.0f},     {5, "gameVisible", 0xc, 1.0f}, {6, "activeAnim", 0x3, 1.0f},
    {7, "playAnim", 0x5, 0.0f},     {8, "loopAnim", 0x5, 0.0f},    {9, "animPlaying", 0x5, 0.0f},
    {10, "updateSpeed", 0x4, 1.0f},
};
const NodeAttributeInfo s_lightningRows[] = {
    {1, "enable", 0x5, 1.0f},
    {2, "widthMin", 0x3, 1.0f},
    {3, "widthMax", 0x3, 1.0f},
    {4, "startWidth", 0x1, 0.2f},
    {5, "endWidth", 0x1, 0.05f},
    {6, "jaginess", 0x3, 1.0f},
    {7, "branchProb", 0x3, 0.2f},
    {8, "branchDepth", 0x3, 2.0f},
    {9, "segLength", 0x1, 1.0f},
    {10, "updateRate", 0x3, 0.066666f},
    {11, "startAlpha", 0x3, 1.0f},
    {12, "endAlpha", 0x3, 0.5f},
    {13, "maxBolts", 0x3, 1.0f},
    {14, "maxBoltVariance", 0x3, 1.0f},
    {15, "minBoltVariance", 0x3, -1.0f},
    {16, "branchLengthScale", 0x3, 0.5f},
};
// The numbering starts at 4 because the parent is locator, not lightning.
const NodeAttributeInfo s_lightningLocatorRows[] = {
    {4, "enable", 0x5, 1.0f},
    {5, "radius", 0x1, 1.0f},
    {6, "attractChance", 0x3, 1.0f},
    {7, "mainAttractor", 0x5, 1.0f},
};
// The root of every built-in type. It has no parent and a count of 0, so its children start at
// index 0. Static objects in one source file are initialised in order of definition, which is what
// lets the schemas below read their parent's count.
const NodeInfo s_node(nullptr, "node", 0, 0, nullptr, false);
// The built-in schemas pass false for ownsCopies: their names are literals and their tables are
// static, so there is nothing to copy or free.
const NodeInfo s_combiner(&s_node, "combiner", 18, 0, s_combinerRows, false);
const NodeInfo s_mathNode(&s_node, "mathNode", 10, 0, s_mathNodeRows, false);
const NodeInfo s_toggle(&s_node, "toggle", 11, 0, s_toggleRows, false);
const NodeInfo s_dag(&s_node, "dag", 1, 0, s_dagRows, false);
// The third argument includes inherited attributes: dag supplies 1 and the table 9, giving 10.
// When a table gains a row, this number must grow with it, and so must the counts and indices of
// the descendants.
const NodeInfo s_transform(&s_dag, "transform", 10, 0, s_transformRows, false);
// The count equals the parent's, so joint adds no rows and answers all its indices through
// transform and dag.
const NodeInfo s_joint(&s_transform, "joint", 10, 0, nullptr, false);
const NodeInfo s_lod(&s_transform, "lod", 21, 0, s_lodRows, false);
const NodeInfo s_locator(&s_dag, "locator", 4, 0, s_locatorRows, false);
const NodeInfo s_light(&s_locator, "light", 10, 0, s_lightRows, false);
const NodeInfo s_platform(&s_dag, "platform", 26, 0, s_platformRows, false);
const NodeInfo s_sndfx(&s_locator, "sndfx", 15, 0, s_sndfxRows, false);
const NodeInfo s_audioBusManipulator(&s_node, "audioBusManipulator", 10, 0,
                                     s_audioBusManipulatorRows, false);
const NodeInfo s_playerLocation(&s_locator, "playerLocation", 7, 0, s_playerLocationRows, false);
const NodeInfo s_levelSwitch(&s_node, "levelSwitch", 1, 0, s_levelSwitchRows, false);
const NodeInfo s_camera(&s_locator, "camera", 8, 0, s_cameraRows, false);
const NodeInfo s_timer(&s_node, "timer", 7, 0, s_timerRows, false);
// The one built-in schema with a repeat: indices from 8 up reuse rows 4 to 7.
const NodeInfo s_sequencer(&s_node, "sequencer", 8, 4, s_sequencerRows, false);
const NodeInfo s_damper(&s_node, "damper", 6, 0, s_damperRows, false);
const NodeInfo s_pSystem(&s_locator, "pSystem", 8, 0, s_pSystemRows, false);
const NodeInfo s_pRenderer(&s_node, "pRenderer", 17, 0, s_pRendererRows, false);
const NodeInfo s_pRendererB(&s_node, "pRendererB", 22, 0, s_pRendererBRows, false);
const NodeInfo s_pComponent(&s_locator, "pComponent", 5, 0, s_pComponentRows, false);
const NodeInfo s_pEmitter(&s_pComponent, "pEmitter", 18, 0, s_pEmitterRows, false);
const NodeInfo s_pBodyEmitter(&s_pComponent, "pBodyEmitter", 18, 0, s_pBodyEmitterRows, false);
const NodeInfo s_pBurstEmitter(&s_pComponent, "pBurstEmitter", 26, 0, s_pBurstEmitterRows, false);
const NodeInfo s_pAccelerator(&s_pComponent, "pAccelerator", 8, 0, s_pAcceleratorRows, false);
const NodeInfo s_pGravity(&s_pComponent, "pGravity", 7, 0, s_pGravityRows, false);
const NodeInfo s_pVortex(&s_pComponent, "pVortex", 6, 0, s_pVortexRows, false);
const NodeInfo s_pPlaneDeflector(&s_pComponent, "pPlaneDeflector", 7, 0, s_pPlaneDeflectorRows,
                                 false);
const NodeInfo s_pSphereDeflector(&s_pComponent, "pSphereDeflector", 8, 0, s_pSphereDeflectorRows,
                                  false);
const NodeInfo s_pSink(&s_pComponent, "pSink", 9, 0, s_pSinkRows, false);
const NodeInfo s_pBoxSink(&s_pComponent, "pBoxSink", 10, 0, s_pBoxSinkRows, false);
// It adds nothing to pComponent, so the count stays at 5 and the table is null.
const NodeInfo s_pNull(&s_pComponent, "pNull", 5, 0, nullptr, false);
const NodeInfo s_critterGenerator(&s_locator, "critterGenerator", 14, 0, s_critterGeneratorRows,
                                  false);
const NodeInfo s_randomNumber(&s_node, "randomNumber", 6, 0, s_randomNumberRows, false);
const NodeInfo s_blendWeighted(&s_node, "blendWeighted", 21, 0, s_blendWeightedRows, false);
const NodeInfo s_effectControl(&s_node, "effectControl", 24, 0, s_effectControlRows, false);
const NodeInfo s_effect(&s_locator, "effect", 31, 0, s_effectRows, false);
// With count 0 and no repeat, getAttribute returns null for every index.
const NodeInfo s_expression(&s_node, "expression", 0, 0, nullptr, false);
const NodeInfo s_shader(&s_node, "shader", 49, 0, s_shaderRows, false);
const NodeInfo s_gameSaveControl(&s_locator, "gameSaveControl", 8, 0, s_gameSaveControlRows, false);
const NodeInfo s_gameState(&s_node, "gameState", 10, 0, s_gameStateRows, false);
const NodeInfo s_polyTrail(&s_dag, "polyTrail", 14, 0, s_polyTrailRows, false);
const NodeInfo s_worldLocator(&s_locator, "worldLocator", 7, 0, s_worldLocatorRows, false);
const NodeInfo s_rumble(&s_locator, "rumble", 12, 0, s_rumbleRows, false);
const NodeInfo s_latch(&s_node, "latch", 3, 0, s_latchRows, false);
const NodeInfo s_helpnode(&s_node, "helpnode", 1, 0, s_helpnodeRows, false);
const NodeInfo s_puppetMaster(&s_locator, "puppetMaster", 5, 0, s_puppetMasterRows, false);
const NodeInfo s_projector(&s_dag, "projector", 3, 0, s_projectorRows, false);
const NodeInfo s_luaScript(&s_node, "luaScript", 1, 0, s_luaScriptRows, false);
const NodeInfo s_body(&s_locator, "body", 11, 0, s_bodyRows, false);
const NodeInfo s_lightning(&s_dag, "lightning", 17, 0, s_lightningRows, false);
const NodeInfo s_lightningLocator(&s_locator, "lightningLocator", 8, 0, s_lightningLocatorRows,
                                  false);

}  // namespace

}  // namespace twig
