#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/ResourceWriter.h"

// Node-graph resources ("node"): node records with their starting values,
// custom attributes, connections (with curves) and type data, and the
// saveable, global and debug tables.
namespace reswrite {

// Bytes that may hold self-relative pointers to further blocks, which are
// placed after them.
class DataBlock {
public:
    DataBlock& u8(uint8_t v);
    DataBlock& u16(uint16_t v);
    DataBlock& u32(uint32_t v);
    DataBlock& s32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    DataBlock& f32(float v);
    DataBlock& bytes(const void* data, size_t n);
    DataBlock& zeros(size_t n);
    // A pointer to a copy of target.
    DataBlock& ptr(const DataBlock& target);
    // A pointer to a NUL-terminated copy of s.
    DataBlock& str(const std::string& s);
    DataBlock& null();

    size_t size() const { return data.size(); }

    Blob data;
    // Where the block starts when it is a pointer's target (render meshes
    // keep their arrays aligned on 32).
    size_t alignment = 4;
    std::vector<size_t> fields;
    std::vector<DataBlock> targets;
};

struct CurveKeyDesc {
    float x, y, inSlope, outSlope;
};

struct CurveDesc {
    uint8_t preInfinity = 0;
    uint8_t postInfinity = 0;
    bool constant = false;
    float constantValue = 0.0f;
    std::vector<CurveKeyDesc> keys;
};

struct ConnectionDesc {
    unsigned sourceAttr = 0;  // 0xFF: the link only wakes its destination
    unsigned destNode = 0;
    unsigned destAttr = 0;
    float scale = 1.0f;
    float postScale = 1.0f;
    bool hasCurve = false;
    CurveDesc curve;
};

struct NodeDesc {
    std::string type;
    std::string name;
    // Every attribute: the type's, then the custom numeric ones.
    std::vector<float> values;
    // Names of the last customNumeric.size() values.
    std::vector<std::string> customNumeric;
    // Written sorted by name.
    std::vector<std::pair<std::string, std::string>> customStrings;
    std::vector<ConnectionDesc> connections;
    // Everything from offset 28 of the record.
    DataBlock typeData;
};

struct NodeGraphDesc {
    std::vector<NodeDesc> nodes;
    std::vector<unsigned> saveable;
    std::vector<std::pair<unsigned, std::string>> globals;
    bool hasDebugRecord = false;
    std::string debugName;
};

// The resource bytes. Incoming connections are chained per destination in
// node and connection order. Indices are written as given, so tests can
// build records the program must refuse; only values that do not fit their
// fields are fatal.
Blob makeNodeGraph(const NodeGraphDesc& desc);

// A curve record with its keys.
DataBlock makeCurve(const CurveDesc& curve);

// Type data of the families: a DAG node's parent index; a locator's parent
// and cell list; a transform's parent, pivots (zero), modes and effect-input
// byte, up to offset 120.
DataBlock dagData(int parent);
DataBlock locatorData(int parent, const std::vector<uint16_t>& cells);
DataBlock transformData(int parent, bool effectInput = false);
// The full record of a transform, joint or lod node from offset 28.
struct TransformDesc {
    int parent = -1;
    bent::Vec3f scalePivot, scalePivotTranslate, rotatePivot, rotatePivotTranslate;
    uint8_t parentMode = 0;
    uint8_t rotateOrder = 0;
    bool effectInput = false;
    // lod: the nine switch distances.
    std::vector<float> switchDistances;
    // joint: compensation flag, rotate axis and joint orient (x, y, z, w).
    bool segmentScale = false;
    bent::Quat4f rotateAxis, jointOrient;
};
DataBlock transformData(const TransformDesc& t);

// A locator's data followed by the given type data from offset 40.
DataBlock locatorData(int parent, const std::vector<uint16_t>& cells, const DataBlock& more);

// A level of detail of a mesh a platform draws itself: a render mesh made
// by makeRenderMesh (in the platform's own frame), the index of its
// material in the platform's list (-1: none, so never drawn) and its
// switch distance, nearest first. The last one's is how far the mesh is
// drawn before it fades out, so the default draws it at any distance.
struct PlatformLodDesc {
    Blob mesh;
    int material = -1;
    float distance = 1e30f;
};

// A mesh record of a platform: flags (RenderMeshData's), bounds in the
// platform's frame, the level's cells it is drawn in (a level graph's
// platform registers there; an effect's takes its graph's cells) and its
// levels of detail.
struct PlatformMeshDesc {
    uint32_t flags = 0;
    bent::Vec3f boxMin, boxMax;
    std::vector<uint16_t> cells;
    std::vector<PlatformLodDesc> lods;
};

// The records in a row, then the materials ("gshd", made by makeGameShader,
// textures by name), then the render meshes ("rdms") and the records'
// lists, all in one block: every self-relative reference stays inside the
// node resource.
Blob makePlatformMeshes(const std::vector<PlatformMeshDesc>& meshes,
                        const std::vector<Blob>& materials);

// Type data of a platform node from offset 28: the mesh count as given,
// the mesh records (a bare record, no cells and no levels of detail, per
// box; or the meshes with their render meshes and materials), the
// collision section (empty for none) and the three strings.
struct PlatformDesc {
    int parent = -1;
    int32_t meshCount = 0;
    std::vector<std::pair<bent::Vec3f, bent::Vec3f>> meshBoxes;
    std::vector<PlatformMeshDesc> meshes;
    std::vector<Blob> materials;
    Blob collision;
    std::string collide, touch, type;
};
DataBlock platformData(const PlatformDesc& p);

// A critter generator node ("critterGenerator") of the given kind whose
// points lie in world space: its attributes at their defaults and its type
// data (kind, no script, the points). Kinds "path:navigation..." and
// "path:pimmet..." make the paths of the two navigation networks,
// "path:camnavigation..." a camera path.
NodeDesc generatorNode(const std::string& name, const std::string& kind,
                       const std::vector<bent::Vec3f>& points);

// A critter generator's options, its critters' mission string and its cells.
struct GeneratorOptions {
    float maxGenerated = 1.0f;
    float maxAlive = 0.0f;
    float emitDelay = 0.0f;
    // 0: the generator makes nothing by itself (a fight emits through it).
    float enable = 1.0f;
    std::string script;
    std::vector<uint16_t> cells;
    // The node's own place, where an item generator puts its item.
    bent::Vec3f position;
};
NodeDesc generatorNode(const std::string& name, const std::string& kind,
                       const std::vector<bent::Vec3f>& points, const GeneratorOptions& options);

// A camera node ("camera") at a world position in the given cells, with
// its switches (enable, freezePlayer, followPlayer), its field of view in
// radians and the custom attributes that choose the game's camera kind
// ("tandrelCamPath", "tandrelCamStringDistance", "tandrelCamPimmetCam", ...).
struct CameraNodeDesc {
    float enable = 0.0f;
    float freezePlayer = 1.0f;
    float followPlayer = 0.0f;
    float fov = 1.2217305f;
    std::vector<std::pair<std::string, float>> numeric;
    std::vector<std::pair<std::string, std::string>> strings;
};
NodeDesc cameraNode(const std::string& name, const bent::Vec3f& at,
                    const std::vector<uint16_t>& cells, const CameraNodeDesc& camera);

// A player location node ("playerLocation") at a world position in the
// given cells, teleporting without fades.
NodeDesc playerLocationNode(const std::string& name, const bent::Vec3f& at,
                            const std::vector<uint16_t>& cells, int parent = -1);

// A companion marker: a locator node ("locator") at a world position in the
// given cells whose two custom attributes choose the game's kind and hold
// its radius and switch: "tandrelAI<KIND>Distance" and
// "tandrelAI<KIND>Enabled", KIND "Avoid", "LookAtMe" or "SafeSpot".
NodeDesc markerNode(const std::string& name, const std::string& kind, const bent::Vec3f& at,
                    const std::vector<uint16_t>& cells, float distance, bool enabled);

// The camera node's "enable" attribute, which turns its camera on.
constexpr unsigned kCameraEnableAttr = 4;
// The player location's "teleport" attribute: turned on, it moves the squad
// there.
constexpr unsigned kLocationTeleportAttr = 4;

// A trigger volume: an invisible platform node ("platform") that is not
// solid, whose collision is the box (world space, faces turned inwards so
// that points inside it are found) and whose touch output (attribute 1)
// pulses when a thing with one of the touch features enters. The caller
// connects the output.
NodeDesc triggerVolumeNode(const std::string& name, const bent::Vec3f& boxMin,
                           const bent::Vec3f& boxMax, const std::string& touch);

// A platform node ("platform") with its collision (in its parent's frame;
// the world without a parent), its type string (its first word picks the
// game's kind), solid or not, pushing along a vector or not, custom
// attributes ("tandrelPushable", "tandrelFootfall", "tandrelLoudness",
// ...), and the meshes it draws itself (none: it is drawn by nothing of
// its own). parent is the node index of its transform (-1: none).
struct PlatformNodeDesc {
    std::string type;
    int parent = -1;
    std::vector<PlatformMeshDesc> meshes;
    std::vector<Blob> materials;
    Blob collision;
    bool solid = true;
    bool pushing = false;
    bent::Vec3f push;
    std::string collide = "all", touch;
    std::vector<std::pair<std::string, float>> numeric;
    std::vector<std::pair<std::string, std::string>> strings;
};
NodeDesc platformNode(const std::string& name, const PlatformNodeDesc& platform);
// A platform node's attributes: the action button's output, visible and
// solid; its custom numbers follow the kPlatformAttrs of its own, in order.
constexpr unsigned kPlatformActionAttr = 3;
constexpr unsigned kPlatformVisibleAttr = 9;
constexpr unsigned kPlatformSolidAttr = 10;
constexpr unsigned kPlatformAttrs = 26;

// A latch node ("latch") bound to no shared value: while its update input
// (attribute 1) is on, its output (attribute 2) takes its input (attribute
// 0), and keeps it after.
NodeDesc latchNode(const std::string& name, float input);

// A level-switch node ("levelSwitch"): once its activate (attribute 0) is
// set it fades to black over the seconds and asks for the level at the
// locator (empty: the level's default).
NodeDesc levelSwitchNode(const std::string& name, const std::string& level,
                         const std::string& locator, float fadeSeconds);

// Type data of an expression node: a word the program does not read (0
// unless given) and a pointer to a copy of the byte code, which holds its
// own header and no length.
DataBlock expressionData(const std::vector<uint8_t>& code, uint32_t unread = 0);

}  // namespace reswrite
