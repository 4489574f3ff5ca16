#pragma once

#include <array>
#include <string>
#include <vector>

#include "gltf/GltfScene.h"
#include "reswrite/SurfaceWriter.h"

// A plan of a glTF level (named as LevelImporter reads it) seen from above,
// forward (glTF -z) up:
// - floors (faces of cells, surfaces and platforms that face up) in their
//   materials' colours (the factor times the texture's mean), darker the
//   lower they lie, so a drop shows; higher floors over lower ones;
// - walls that reach their cell's ceiling as thick dark lines, the sides of
//   drops and ledges as thin ones;
// - doorways (portals) as bright bars across their openings;
// - platforms outlined and named by the last word of their type ("ladder",
//   "crate", "boots"), water and chute surfaces named "pool" and "chute";
// - pickups ("generator:item:TYPE") as gold dots named by their type,
//   critter generators as red dots named by their kind (not the
//   "AICookie/..." markers), spots ("locator:NAME") as green dots, the
//   start spot named "start";
// - the cells' names, and the notes given (words at a place, for what the
//   level data does not name: a gap, a sidle wall).
namespace gltf {

struct LevelMapNote {
    std::string text;
    float x = 0, z = 0;  // glTF axes
};

struct LevelMapOptions {
    float pixelsPerUnit = 16.0f;
    int margin = 24;
    // The TrueType face of the labels; none draws no labels.
    std::string facePath;
    int textSize = 13;
    // The folder that images in side files are read from (the level's own).
    std::string folder;
    std::vector<LevelMapNote> notes;
};

// False with the reason in error for a scene without cells or an image
// that cannot be read.
bool drawLevelMap(const GltfScene& scene, const LevelMapOptions& options, reswrite::Picture* out,
                  std::string* error);

// The notes of a JSON file {"notes": [{"text", "at": [X, Z]}]}; false with
// the reason in error.
bool readMapNotes(const std::string& path, std::vector<LevelMapNote>* out, std::string* error);

}  // namespace gltf
