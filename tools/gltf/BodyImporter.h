#pragma once

#include <string>

#include "gltf/GltfScene.h"
#include "reswrite/ResourceWriter.h"

namespace reswrite {
struct DiscSource;
}

// A skinned glTF model with its animations becomes a body ("NAME"), its
// mesh ("NAME/lod0", with materials "NAME/lod0_matK") and one animation per
// glTF animation ("NAME/ANIM", so a body node naming "NAME/body" finds
// them beside it).
//
// Settled here:
// - The first skin is the body. Its joints become the bones, parents first;
//   a joint's parent is its nearest joint ancestor, and what lies between
//   is folded into the bind pose.
// - Other nodes hanging under joints become markers at their bind place; a
//   node named "motion" is the motion marker. A marker's animation
//   channels are kept in the body's frame as markers are: its animated
//   local transform under its joint at the bind pose (so the motion
//   marker under a joint the clip does not move is the clip's root motion).
//   A marker node's extras "radius" (0 or more) is its hit-zone radius.
// - Every primitive of a mesh drawn with the skin is one piece (triangles
//   only). A vertex follows the joint of its largest weight (the skinned
//   format here has one-bone groups); colours are the material's.
// - Curves are sampled at every second frame (30 a second); cubic-spline
//   samplers are followed through their key values.
// - Skinned places are kept in 16-bit fixed point, posed as at rest, so
//   the fraction is chosen for the farther of the mesh's rest extent and
//   the figure node's "reach" extra (how far a pose may take a vertex).
// - Values outside what the packed curves hold (translations beyond 32
//   units, scales beyond 128) are refused with a message.
namespace gltf {

bool importBody(reswrite::ResourceFileWriter& w, const std::string& name, const GltfScene& scene,
                std::string* error);

// The disc builder's importer: a ".body" source is a glTF text file.
bool importBodySource(reswrite::ResourceFileWriter& w, const reswrite::DiscSource& src,
                      std::string* error);

}  // namespace gltf
