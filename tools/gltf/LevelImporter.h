#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "gltf/GltfScene.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/DiscBuilder.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/NodeWriter.h"
#include "reswrite/ResourceWriter.h"
#include "reswrite/SurfaceWriter.h"

// Levels from glTF 2.0 scenes: the cells, portals and anti-portals of the
// cell-portal graph from named nodes, the cells' meshes as level render
// meshes with their materials, and "tern" collision from the same
// triangles.
//
// Node names (a node's children may carry names of their own):
// - "cell:NAME": a cell. The triangles of its mesh (in scene space) become
//   one level mesh registered in the cell, and the cell's collision; where
//   two cells' walls meet back to back, each collision face stands
//   kBackToBackGap in front of its drawn place (separateBackToBackFaces).
//   Cells are numbered in node order. The node's extras may give
//   "ambient", a grey level 0 to 1: an ambient light of the cell.
// - "portal:FRONT:BACK": a portal between the cells named FRONT and BACK;
//   its mesh's first primitive gives the polygon, its distinct vertices in
//   index order (3 to 16, convex and planar). The polygon's winding is
//   turned so that the front cell's centre lies on its front side.
// - "surface:CELL": the triangles of its mesh become level meshes of that
//   cell and collision of the class its extras give: "collisionClass", a
//   whole number 1 to 0x7FFF, the bits a query's mask meets and the ground
//   type's flags (kSlideCollisionClass, kWaterCollisionClass, ...). Cells
//   themselves are plain ground (kLevelCollisionClass).
// - "antiportal:CELL": an anti-portal (occluder) in that cell; 3 to 15
//   vertices taken as for a portal.
// - "sky:CELL": names the cell drawn as the sky.
// - "nav:KIND": the triangles of its mesh become navigation cells of that
//   kind (0 to 63). Cells of all such nodes together form the level's mesh:
//   corners closer than 0.0001 are one vertex, each cell is turned
//   clockwise seen from above, and cells sharing an edge are neighbours.
// - "path:navigation...", "path:pimmet..." and "path:camnavigation...": a
//   path of one of the two navigation networks or a camera path, written
//   as a critter generator node of the level's node graph; its points are
//   the world positions of the node's children, in child order (at least
//   two). Any other "path:NAME" is the AI path NAME, written the same way.
// - "generator:KIND" or "generator:KIND:MAXGENERATED:MAXALIVE:EMITDELAY":
//   a critter generator node (KIND a species, "AICookie/..." markers,
//   "item:TYPE" for one item, ...) at the world positions of its children,
//   or its own without children, in the cells whose bounds hold its first
//   point; an item lies at the node's own. The node's extras may give
//   "name" (the generator node's name; the glTF node's unless given) and
//   "enable" (0: it makes nothing by itself; 1 unless given). KIND may hold colons: the last three
//   parts are the numbers only when all three are numbers, and a KIND ending in a number (a list
//   cut short) is refused.
// - "locator:NAME": a named spot of the level ("playerLocation" node NAME)
//   at the node's world position, in the cells whose bounds hold it; the
//   squad starts at one. The node's extras may give "facing" (degrees
//   about the up axis from glTF's -z, 180 for +z): the way the squad
//   faces there, from a transform node (kLocatorFacingSuffix) at its
//   place.
// - "transform:NAME": a transform node NAME at the node's world position,
//   for the things a level looks up by name as transforms (the rat
//   level's holes, "hole_1" ...).
// - "effect:NAME": an effect node NAME at the node's world position, in the
//   cells whose bounds hold it, whose extra "effect" names the child graph
//   it starts each time its loadEffect (attribute 4) is raised; it starts
//   with loadEffect off, and a started child plays to its own end.
// - "marker:KIND:NAME": a companion marker NAME, KIND "avoid" (a place the
//   companions keep away from), "lookatme" (one they look at) or "safespot"
//   (one they wait at): a locator node whose custom attributes choose the
//   game's kind, at the node's world position, in the cells whose bounds
//   hold it. The node's extras give "radius" (kDefaultMarkerRadius unless
//   given) and "enabled" (0 or 1; 1 unless given).
// - "camera:NAME": a camera node NAME at the node's world position, in the
//   cells whose bounds hold it. The node's extras give its attributes:
//   "enable", "freezePlayer", "followPlayer", "fov" (radians), and the
//   custom ones whose names begin "tandrelCam" (numbers or strings), and
//   "viewPitch" (degrees): the camera then looks along glTF's -z tipped up
//   by it (a first-person camera's view), under a transform node
//   (kCameraViewSuffix) at its place.
// - "platform:TYPE": a platform node (type string and name TYPE, whose
//   first word picks the game's kind) whose mesh is its collision. The
//   node's extras give "solid" (0 or 1; 1 unless given), "pushX", "pushY",
//   "pushZ" (glTF axes: a pushing platform, a launch pad), "collide" and
//   "touch" (feature names; "all" and none unless given), "moves" (0 or 1)
//   and the custom attributes whose names begin "tandrel" (numbers or
//   strings: "tandrelPushable", "tandrelFootfall", "tandrelLoudness", ...).
//   One rule says who draws the mesh. A platform that can move (its extras
//   say "moves": 1, or hold "tandrelPushable", "tandrelInhalable" or
//   "tandrelPickupEnable", by which the game moves or takes it) draws it
//   itself: a transform node
//   "TYPE.mover" (kPlatformMoverSuffix) at the middle of its mesh's box
//   comes first and is the platform's parent, the mesh and collision lie
//   in the mover's frame, and the mesh records (each with its render mesh
//   and a material of the platform's own, made as the level's are) are
//   registered in the cell that holds the middle and the other cells whose
//   bounds the box meets (kMaxPlatformCells in all). The cells stay those
//   of its first place when it moves. Any other platform does not move:
//   its mesh is drawn with the level in the cell that holds its middle.
//   A pickup ("tandrelPickupEnable" above 0, as "pickup boots") is taken
//   with the action button: its action output updates a latch node
//   "TYPE.latch" whose output (1 until then, 0 after) hides it, makes it
//   not solid and clears its "tandrelPickupEnable".
// - "trigger:NAME": a trigger volume, the box that holds its mesh (world
//   space): an invisible platform node NAME that is not solid. The node's
//   extras say what it does, one of:
//   "enables": CAMERA, a "camera:CAMERA" node's name: a touch turns the
//   camera on and it stays on (the touch output updates a latch node
//   "NAME.latch", whose output, 1, feeds the camera's "enable");
//   "disables": CAMERA: the same with 0, so that a touch turns it off (a
//   volume at each way out of a camera's place gives the view back);
//   "teleports": SPOT, a "locator:SPOT" node's name: each touch teleports
//   the squad there (the touch output feeds the spot's "teleport");
//   "switches": LEVEL or "LEVEL LOCATOR": a touch fades out over half a
//   second and starts that level at the locator (the touch output feeds
//   the "activate" of a level-switch node "NAME.switch").
//   "touch" gives the features of the things that set it off ("player"
//   unless given).
// - "script:NAME": a script node ("luaScript" node NAME) that runs once as
//   the level's graph starts: its chunk is the file NAME.levelscript beside
//   the level's file (Lua source that the disc builder leaves to this
//   importer), a chunk that returns the function the task runs.
// - Any node carrying a punctual light (KHR_lights_punctual): a light node
//   under a transform node (kLightPlaceSuffix) at the node's place, which
//   turns the engine's z axis against the way the light shines. A
//   directional light (colour times intensity, lux taken as 0 to 1) shines
//   into the cells that hold its node; a point light (intensity in candela:
//   its light falls off as intensity over the distance squared) and a spot
//   (a point light whose cone and soft edge come from the outer angle and
//   the outer less the inner) into the cells within its reach, three times
//   the square root of its intensity or its range when nearer. Lights are
//   numbered in node order after the cells' ambient lights.
// Other nodes are ignored.
//
// Axes: glTF's y is up and -z forward; the engine's z is up and y forward,
// so a glTF point (x, y, z) becomes (x, -z, y).
//
// Cracks: a cell's or surface's triangle whose edge holds a corner of
// another of theirs (a T-junction, as where a ramp's side meets a wall) is
// split at that corner, so that pieces meeting along a line share its ends
// and the rasteriser leaves no pixel between them.
//
// Shadows: a level mesh takes the shadows cast on it when its triangles
// face up (their summed normal within 60 degrees of up): floors, slopes
// and the tops of ledges, never walls or ceilings.
//
// Materials: each glTF material used by a cell becomes a material of the
// level (single texture, lit, double-sided as the material says); its base
// colour image, when it has one, is named by the image's name (the disc
// builder makes surfaces from pictures by name), and the factor's alpha is
// its opacity. Lit materials combine twice the lit colour. In a level
// without lights (no punctual light, no cell's ambient) the vertices carry
// half the base colour factor (times COLOR_0), so faces show it flat. In a
// level with lights the material's diffuse and ambient colours are half the
// base colour factor and the vertices carry no colour (the hardware would
// add it as ambient): COLOR_0's alpha is read, its colour is not.
//
// Light grid: in a level with lights, whose light is taken per vertex, the
// drawn faces are cut along the world planes x, y, z = k * 1.5 units, so a
// floor under a lamp is lit across it and not only at its far corners.
// Collision keeps the faces whole.
//
// Normals: a primitive without them is drawn flat, as glTF says: each
// triangle gets vertices of its own with its face's normal.
namespace gltf {

// The class bits of a level's collision: solid ground and walls, what the
// ordinary probes and the camera's queries ask for.
constexpr uint32_t kLevelCollisionClass = 0x10;
// Ground the child slides on (the ground bit and the slippery bit the
// ground control mode reads).
constexpr uint32_t kSlideCollisionClass = 0x11;
// Water: not ground (children walk through it); the stilts' tips meet it.
constexpr uint32_t kWaterCollisionClass = 0x100;

// A light's transform node is named as the light with this; a cell's
// ambient light as the cell with kAmbientSuffix.
constexpr const char* kLightPlaceSuffix = ".place";
constexpr const char* kCameraViewSuffix = ".view";
constexpr const char* kLocatorFacingSuffix = ".facing";
constexpr const char* kAmbientSuffix = ".ambient";

// The name of a moving platform's transform node is its own with this.
constexpr const char* kPlatformMoverSuffix = ".mover";
// The cells a platform's mesh is drawn in, at most (a mesh instance's).
constexpr int kMaxPlatformCells = 5;

// The attributes of an effect node.
constexpr int kEffectAttrs = 31;

// A companion marker's radius when its node gives none.
constexpr float kDefaultMarkerRadius = 3.0f;

// How far a collision face that lies back to back with another moves out
// along its front: a box query sums the normals of the faces it meets, and
// two faces in one plane facing apart sum to nothing (a critter against
// the wall cannot slide) or to the larger one's side (it is pushed through).
constexpr float kBackToBackGap = 0.025f;

// Moves each triangle (three corners each) that lies in one plane with
// another, facing the other way and overlapping it, gap along its own
// front, so that the two make a wall with a thickness.
void separateBackToBackFaces(std::vector<bent::Vec3f>* corners, float gap);

struct ImportedLevel {
    reswrite::LevelDesc desc;
    // Scene-space triangles (engine axes) of every cell, for collision.
    std::vector<bent::Vec3f> collisionTriangles;
    // Scene-space triangles of the surfaces by their collision class.
    std::map<uint32_t, std::vector<bent::Vec3f>> surfaceTriangles;
    // The path nodes; no graph is written without them.
    reswrite::NodeGraphDesc nodes;
    // The script nodes: their names and their places in nodes, whose chunks
    // the file import fills in.
    std::vector<std::pair<std::string, size_t>> scripts;
};

// False with the reason in error for a scene without cells or with a node
// whose name breaks the rules above.
bool importLevel(const GltfScene& scene, ImportedLevel* out, std::string* error);

// The level's collision: the cells' triangles as plain ground, then each
// class of surfaces.
std::vector<reswrite::CollisionMeshDesc> collisionMeshes(const ImportedLevel& level);

// Adds the level ("levl"), its collision ("tern") and its node graph
// ("node", when it has path nodes) under name, the level pointing at them.
void addLevel(reswrite::ResourceFileWriter& writer, const std::string& name,
              const ImportedLevel& level);

// The picture of the scene's image: its bytes, or its side file (uri) in
// folder; PNG only. False with the reason in error.
bool readImagePicture(const GltfScene& scene, int image, const std::string& folder,
                      reswrite::Picture* out, std::string* error);

// Reads the file and adds its level and the surfaces of its materials'
// base colour images, each named as the image (its name, else its file's
// stem) with its whole mip chain: CMPR for opaque materials, RGBA8 where
// the material blends or masks by alpha. An image is a PNG 8 to 1024
// texels a side, a power of two, as a repeating texture must be. False
// with the reason in error.
bool importLevelFile(reswrite::ResourceFileWriter& writer, const std::string& name,
                     const std::string& path, std::string* error);
// The disc builder's importer of ".level" sources (glTF files).
bool importLevelSource(reswrite::ResourceFileWriter& writer, const reswrite::DiscSource& src,
                       std::string* error);

}  // namespace gltf
