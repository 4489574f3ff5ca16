#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "reswrite/DiscBuilder.h"
#include "reswrite/NodeWriter.h"
#include "reswrite/ResourceWriter.h"

// Effect graphs ("node") from a readable description (source type
// ".effect", JSON): "fx/items/fx_pickup.effect" gives the graph
// "fx/items/fx_pickup".
//
//   { "nodes": [ NODE, ... ], "connections": [ CONNECTION, ... ] }
//
// NODE: { "type": a node type the engine knows, "name": unique in the graph,
//         "parent": the name of a DAG node of the graph (DAG types only),
//         "attributes": { "NAME": number, ... },  // the rest keep the type's defaults
//         "custom": { "NAME": number, ... },      // custom numeric attributes
//         "strings": { "NAME": "text", ... },     // custom string attributes
//         and what its type takes: }
//   transform:             "effectInput": true    (a driver input the effect follows)
//   projector:             "texture": PICTURE, "blend": 0..3 (2, alpha blend)
//   pSystem:               "renderer": NODE NAME, "components": [NODE NAME, ...],
//                          "limit": particles (100), "maxDistance": units
//   pBurstEmitter:         "targets": [NODE NAME, ...]
//   pRenderer, pRendererB: "texture": PICTURE
//   platform:              "texture": PICTURE, "size": [width, height]: one mesh
//                          of its own, a quad of that size across x and z facing
//                          -y, whose material names the picture's surface; the
//                          surface (named by the picture's path less ".png",
//                          "effects/textures/x") is added to the file beside the
//                          graph, once. No collision, nothing to touch.
//   sequencer:             nothing: it has no segments, and connections set its
//                          current segment (a graph's state that the game reads)
//   the other locator, particle-component, dag and plain types take nothing.
// PICTURE: a PNG's path inside the content folder ("effects/textures/x.png"),
//          embedded in the graph as an RGBA8 surface of one level.
// CONNECTION: { "from": "NODE.ATTRIBUTE", "to": "NODE.ATTRIBUTE",
//               "scale": s (1), "postScale": p (1),
//               "curve": [[x, y], ...], "pre": MODE, "post": MODE }
//   The value sent is curve(source x s) x p; a curve is straight between its
//   keys (x rising) and MODE ("constant", "linear", "cycle", "cycleOffset",
//   "oscillate"; "constant" when left out) says what it does outside them.
//
// Every fault (malformed JSON, an unknown type, node, attribute or key, a
// missing or bad picture) is reported with the description's path and the
// node or connection it lies in.
namespace reswrite {

// A surface that a graph's materials name, for the file beside the graph.
struct EffectSurface {
    std::string name;
    Blob surface;
};

// The graph of a description; pictures are read from contentDir. The
// surfaces its platforms' materials name go to surfaces when given.
bool parseEffect(const std::string& text, const std::filesystem::path& contentDir,
                 NodeGraphDesc* out, std::string* error,
                 std::vector<EffectSurface>* surfaces = nullptr);

// The disc builder's importer of ".effect" sources.
bool importEffect(ResourceFileWriter& writer, const DiscSource& src, std::string* error);

}  // namespace reswrite
