#pragma once

#include <cstdint>
#include <string>

#include "gltf/GltfScene.h"
#include "reswrite/DiscBuilder.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/NodeWriter.h"
#include "reswrite/ResourceWriter.h"

// Levels from glTF 2.0 scenes: the cells, portals and anti-portals of the
// cell-portal graph from named nodes, the cells' meshes as level render
// meshes with their materials, and "tern" collision from the same
// triangles.
//
// Node names (a node's children may carry names of their own):
// - "cell:NAME": a cell. The triangles of its mesh (in scene space) become
//   one level mesh registered in the cell, and the cell's collision.
//   Cells are numbered in node order.
// - "portal:FRONT:BACK": a portal between the cells named FRONT and BACK;
//   its mesh's first primitive gives the polygon, its distinct vertices in
//   index order (3 to 16, convex and planar). The polygon's winding is
//   turned so that the front cell's centre lies on its front side.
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
//   a critter generator node (KIND a species, "AICookie/..." markers, ...)
//   at the world positions of its children, or its own without children,
//   in the cells whose bounds hold its first point.
// - "locator:NAME": a named spot of the level ("playerLocation" node NAME)
//   at the node's world position, in the cells whose bounds hold it; the
//   squad starts at one.
// - "camera:NAME": a camera node NAME at the node's world position, in the
//   cells whose bounds hold it. The node's extras give its attributes:
//   "enable", "freezePlayer", "followPlayer", "fov" (radians), and the
//   custom ones whose names begin "tandrelCam" (numbers or strings).
// - "script:NAME": a script node ("luaScript" node NAME) that runs once as
//   the level's graph starts: its chunk is the file NAME.levelscript beside
//   the level's file (Lua source that the disc builder leaves to this
//   importer), a chunk that returns the function the task runs.
// Other nodes are ignored.
//
// Axes: glTF's y is up and -z forward; the engine's z is up and y forward,
// so a glTF point (x, y, z) becomes (x, -z, y).
//
// Materials: each glTF material used by a cell becomes a material of the
// level (single texture, lit, double-sided as the material says); its base
// colour image, when it has one, is named by the image's name (the disc
// builder makes surfaces from pictures by name), and the factor's alpha is
// its opacity. Lit materials combine twice the vertex colour, so the
// vertices carry half the base colour factor (times COLOR_0).
namespace gltf {

// The class bits of a level's collision: solid ground and walls, what the
// ordinary probes and the camera's queries ask for.
constexpr uint32_t kLevelCollisionClass = 0x10;

struct ImportedLevel {
    reswrite::LevelDesc desc;
    // Scene-space triangles (engine axes) of every cell, for collision.
    std::vector<bent::Vec3f> collisionTriangles;
    // The path nodes; no graph is written without them.
    reswrite::NodeGraphDesc nodes;
    // The script nodes: their names and their places in nodes, whose chunks
    // the file import fills in.
    std::vector<std::pair<std::string, size_t>> scripts;
};

// False with the reason in error for a scene without cells or with a node
// whose name breaks the rules above.
bool importLevel(const GltfScene& scene, ImportedLevel* out, std::string* error);

// Adds the level ("levl"), its collision ("tern") and its node graph
// ("node", when it has path nodes) under name, the level pointing at them.
void addLevel(reswrite::ResourceFileWriter& writer, const std::string& name,
              const ImportedLevel& level);

// Reads the file and adds its level; false with the reason in error.
bool importLevelFile(reswrite::ResourceFileWriter& writer, const std::string& name,
                     const std::string& path, std::string* error);
// The disc builder's importer of ".level" sources (glTF files).
bool importLevelSource(reswrite::ResourceFileWriter& writer, const reswrite::DiscSource& src,
                       std::string* error);

}  // namespace gltf
