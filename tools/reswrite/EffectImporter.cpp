/*
 * Reads an effect's JSON description into a node graph and adds it, with the surfaces its
 * platforms need, to a resource file. The parser makes three passes: it records all node names,
 * then reads each node's values and type record, then the connections. The order matters, because
 * nodes refer to each other by name in either direction and a connection's end is looked up among
 * custom attributes that the second pass stores. A failing step puts a message in the shared error
 * string and returns false, and the first failure ends the parse.
 */
#include "reswrite/EffectImporter.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "elem/resdata/NodeInfo.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/ParticleNodeWriter.h"
#include "reswrite/SurfaceWriter.h"

namespace reswrite {

namespace {

using Json = nlohmann::json;

// The schema itself counts as a member, and a null schema belongs to no family.
bool isA(const twig::NodeInfo* schema, const char* family) {
    for (const twig::NodeInfo* s = schema; s != nullptr; s = s->getParent())
        if (std::string(s->name()) == family) return true;
    return false;
}

// The state of one parse. index maps each node name to its position in the graph's node list and
// is filled by graph before any lookup; it is not cleared, so a Parser serves for one description.
// contentDir, error and surfaces belong to the caller and must outlive it.
struct Parser {
    const std::filesystem::path& contentDir;
    std::string* error;
    std::map<std::string, unsigned> index;
    std::vector<EffectSurface>* surfaces;

    // Returns false so that a check can report and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        *error = where + ": " + what;
        return false;
    }

    bool number(const Json& j, const std::string& where, float* out) {
        if (!j.is_number()) return fail(where, "not a number");
        const double v = j.get<double>();
        // The bound lies just under the largest float, about 3.4028e38, so the cast below cannot
        // overflow; out is left alone on failure.
        if (!std::isfinite(v) || std::fabs(v) > 3.4e38) return fail(where, "not a finite number");
        *out = static_cast<float>(v);
        return true;
    }

    bool nodeIndex(const Json& j, const std::string& where, int* out) {
        if (!j.is_string()) return fail(where, "a node is named by a string");
        auto at = index.find(j.get<std::string>());
        if (at == index.end()) return fail(where, "no node \"" + j.get<std::string>() + "\"");
        *out = static_cast<int>(at->second);
        return true;
    }

    // Appends in the order given, repeats included; on a bad name the entries before it stay in
    // out.
    bool nodeList(const Json& j, const std::string& where, std::vector<int32_t>* out) {
        if (!j.is_array()) return fail(where, "a list of node names is an array");
        for (const Json& e : j) {
            int i = 0;
            if (!nodeIndex(e, where, &i)) return false;
            out->push_back(i);
        }
        return true;
    }

    // The path is taken from the content folder, not from the effect's own place.
    bool pictureSurface(const Json& j, const std::string& where, Blob* out) {
        if (!j.is_string()) return fail(where, "a texture is a picture's path");
        const std::filesystem::path path = contentDir / j.get<std::string>();
        Picture p;
        std::string why;
        if (!readPng(path.string(), &p, &why))
            return fail(where, j.get<std::string>() + ": " + why);
        if (p.width < 1 || p.width > 1024 || p.height < 1 || p.height > 1024)
            return fail(where, "a texture is 1 to 1024 pixels a side");
        SurfaceDesc desc;
        *out = makeSurface({p}, desc);
        return true;
    }

    bool picture(const Json& j, const std::string& where, DataBlock* out) {
        Blob surface;
        if (!pictureSurface(j, where, &surface)) return false;
        out->bytes(surface.bytes.data(), surface.size());
        return true;
    }

    // A platform's mesh: a quad of the size across x and z, facing -y,
    // with the picture as its material's texture by name.
    bool platformMesh(const Json& n, int parent, const std::string& where, DataBlock* out) {
        if (!n.contains("texture") || !n["texture"].is_string())
            return fail(where, "a platform needs a texture");
        // A missing size becomes a null value here, which the array test below refuses with the
        // same message.
        const Json& size = n.contains("size") ? n["size"] : Json();
        float w = 0, h = 0;
        if (!size.is_array() || size.size() != 2 || !number(size[0], where + " size", &w) ||
            !number(size[1], where + " size", &h) || !(w > 0) || !(h > 0))
            return fail(where, "size is [width, height], both above 0");
        // The surface is named by the path without ".png": "fx/spark.png" gives "fx/spark". The
        // material refers to it by that name.
        std::string name = n["texture"].get<std::string>();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            name.resize(name.size() - 4);
        bool known = false;
        // Platforms that share a picture share one surface, so a later platform does not read the
        // picture again.
        for (const EffectSurface& e : *surfaces) known = known || e.name == name;
        if (!known) {
            EffectSurface e;
            e.name = name;
            if (!pictureSurface(n["texture"], where + " texture", &e.surface)) return false;
            surfaces->push_back(std::move(e));
        }
        std::vector<MeshVertex> vs;
        // Each row is x, z, u, v, with v at 1 along the -h/2 edge and 0 along the +h/2 edge.
        const float corners[4][4] = {{-w / 2, -h / 2, 0, 1},
                                     {w / 2, -h / 2, 1, 1},
                                     {w / 2, h / 2, 1, 0},
                                     {-w / 2, h / 2, 0, 0}};
        for (const auto& c : corners)
            vs.push_back({{c[0], 0, c[1]}, {0, -1, 0}, {255, 255, 255, 255}, {c[2], c[3]}, {0, 0}});
        PlatformMeshDesc mesh;
        // The quad has no depth, so both ends of the box have y at 0.
        mesh.boxMin = bent::Vec3f(-w / 2, 0, -h / 2);
        mesh.boxMax = bent::Vec3f(w / 2, 0, h / 2);
        // Both triangles wind to match the normal: for 0, 1, 2 the edges (w, 0, 0) and (w, 0, h)
        // have the cross product (0, -w * h, 0), which points along -y.
        mesh.lods.push_back({makeRenderMesh(vs, {0, 1, 2, 0, 2, 3}, {}), 0});
        GameShaderDesc material;
        material.flags = GameShaderDesc().flags | 0x20;  // double-sided
        material.textureCount = 1;
        material.slots[0].surfaceName = name;
        PlatformDesc p;
        p.parent = parent;
        p.meshCount = 1;
        p.meshes.push_back(std::move(mesh));
        p.materials.push_back(makeGameShader(material));
        *out = platformData(p);
        return true;
    }

    // The parent of a DAG node, -1 for none.
    bool parentOf(const Json& n, const std::string& where, int* out) {
        *out = -1;
        if (!n.contains("parent")) return true;
        if (!nodeIndex(n["parent"], where + " parent", out)) return false;
        return true;
    }

    // Fills the type's own record and refuses types it has no record for. Exact names such as
    // platform are tested before the families, and transform and locator before dag, so the first
    // match decides; moving a family test up could give a type the wrong record.
    bool typeData(const Json& n, const twig::NodeInfo* schema, const std::string& type,
                  const std::string& where, DataBlock* out) {
        int parent = -1;
        // Only types of the dag family read a parent; for the others it stays -1.
        if (isA(schema, "dag") && !parentOf(n, where, &parent)) return false;
        if (type == "pSystem") {
            PSystemDesc d;
            d.parent = parent;
            // Stays -1 when the system names no renderer.
            int renderer = -1;
            if (n.contains("renderer") && !nodeIndex(n["renderer"], where + " renderer", &renderer))
                return false;
            d.renderer = renderer;
            if (n.contains("components") &&
                !nodeList(n["components"], where + " components", &d.components))
                return false;
            float v = 0;
            if (n.contains("limit")) {
                if (!number(n["limit"], where + " limit", &v)) return false;
                // 12 passes and 12.5 does not, since it differs from its floor; the cast below
                // then loses nothing.
                if (v < 1 || v > 10000 || v != std::floor(v))
                    return fail(where, "limit is a whole number of 1 to 10000 particles");
                d.limit = static_cast<int32_t>(v);
            }
            if (n.contains("maxDistance")) {
                if (!number(n["maxDistance"], where + " maxDistance", &v)) return false;
                d.maxDistance = v;
            }
            *out = pSystemData(d);
        } else if (type == "pBurstEmitter") {
            std::vector<int32_t> targets;
            if (n.contains("targets") && !nodeList(n["targets"], where + " targets", &targets))
                return false;
            *out = pBurstEmitterData(parent, targets);
        } else if (type == "pRenderer" || type == "pRendererB") {
            DataBlock surface;
            if (!n.contains("texture")) return fail(where, "a particle look needs a texture");
            if (!picture(n["texture"], where + " texture", &surface)) return false;
            out->ptr(surface).null();
        } else if (type == "projector") {
            DataBlock surface;
            if (!n.contains("texture")) return fail(where, "a projector needs a texture");
            if (!picture(n["texture"], where + " texture", &surface)) return false;
            float blend = 2;
            if (n.contains("blend") && !number(n["blend"], where + " blend", &blend)) return false;
            if (blend < 0 || blend > 3 || blend != std::floor(blend))
                return fail(where, "blend is 0, 1, 2 or 3");
            out->s32(parent).ptr(surface).u32(static_cast<uint32_t>(blend)).s32(0).null();
        } else if (type == "platform") {
            if (!platformMesh(n, parent, where, out)) return false;
        } else if (isA(schema, "transform")) {
            if (type != "transform") return fail(where, "type \"" + type + "\" is not supported");
            // Anything but a plain true, such as 1 or "true", counts as false and is not refused.
            const bool input = n.contains("effectInput") && n["effectInput"].is_boolean() &&
                               n["effectInput"].get<bool>();
            *out = transformData(parent, input);
        } else if (isA(schema, "locator")) {
            // Types whose records go past the locator's need data of their own.
            if (type != "locator" && !isA(schema, "pComponent"))
                return fail(where, "type \"" + type + "\" is not supported");
            *out = locatorData(parent, {});
        } else if (isA(schema, "dag")) {
            if (type != "dag") return fail(where, "type \"" + type + "\" is not supported");
            *out = dagData(parent);
        } else if (type == "sequencer") {
            // No segments of its own: connections drive its current segment.
            out->s32(0).null();
        } else {
            // Plain types whose records end with the node's own fields.
            static const char* const kPlain[] = {"effectControl", "timer",  "mathNode",
                                                 "toggle",        "damper", "randomNumber"};
            // These types pass with nothing added to out.
            bool plain = false;
            for (const char* k : kPlain) plain = plain || type == k;
            if (!plain) return fail(where, "type \"" + type + "\" is not supported");
        }
        return true;
    }

    // Expects type and name already set in out, and every node name in index, since typeData looks
    // up others.
    bool node(const Json& n, NodeDesc* out) {
        const std::string where = "node \"" + out->name + "\"";
        static const char* const kKeys[] = {"type",     "name",        "parent",  "attributes",
                                            "custom",   "strings",     "texture", "blend",
                                            "renderer", "components",  "limit",   "maxDistance",
                                            "targets",  "effectInput", "size"};
        // Refusing unknown keys turns a misspelt one into an error instead of a silently unused
        // value.
        for (auto it = n.begin(); it != n.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) return fail(where, "unknown key \"" + it.key() + "\"");
        }
        const twig::NodeInfo* schema = twig::findNodeInfo(out->type.c_str());
        if (schema == nullptr) return fail(where, "no node type \"" + out->type + "\"");
        // A sequencer is written without segments (see typeData).
        if (schema->getRepeat() != 0 && out->type != "sequencer")
            return fail(where, "type \"" + out->type + "\" is not supported");
        // values starts with one slot per type attribute, at the attribute's own index, holding
        // its default; a slot the schema has no entry for gets 0. Given attributes then overwrite
        // by index.
        const int count = schema->getCount();
        for (int i = 0; i < count; ++i) {
            const twig::NodeAttributeInfo* a = schema->getAttribute(i);
            out->values.push_back(a != nullptr ? a->defaultValue : 0.0f);
        }
        if (n.contains("attributes")) {
            const Json& attrs = n["attributes"];
            if (!attrs.is_object()) return fail(where, "attributes are an object");
            for (auto it = attrs.begin(); it != attrs.end(); ++it) {
                const twig::NodeAttributeInfo* a = schema->findAttribute(it.key().c_str());
                if (a == nullptr) return fail(where, "no attribute \"" + it.key() + "\"");
                if (!number(it.value(), where + " " + it.key(), &out->values[a->index]))
                    return false;
            }
        }
        if (n.contains("custom")) {
            const Json& custom = n["custom"];
            if (!custom.is_object()) return fail(where, "custom attributes are an object");
            for (auto it = custom.begin(); it != custom.end(); ++it) {
                // endPoint looks among the type's attributes first, so a custom one of the same
                // name could not be reached.
                if (schema->findAttribute(it.key().c_str()) != nullptr)
                    return fail(where, "custom attribute \"" + it.key() + "\" hides the type's");
                float v = 0;
                if (!number(it.value(), where + " " + it.key(), &v)) return false;
                // Custom attribute k sits at values[count + k], which endPoint relies on, so the
                // two lists must grow together. The JSON object iterates in key order, not file
                // order: "b" then "a" in the file are stored as a, b.
                out->customNumeric.push_back(it.key());
                out->values.push_back(v);
            }
        }
        if (n.contains("strings")) {
            const Json& strings = n["strings"];
            if (!strings.is_object()) return fail(where, "strings are an object");
            for (auto it = strings.begin(); it != strings.end(); ++it) {
                if (!it.value().is_string()) return fail(where, it.key() + " is not a string");
                out->customStrings.emplace_back(it.key(), it.value().get<std::string>());
            }
        }
        return typeData(n, schema, out->type, where, &out->typeData);
    }

    // "node.attribute": the node and the attribute's index (custom ones
    // follow the type's).
    bool endPoint(const Json& j, const NodeGraphDesc& g, const std::string& where, unsigned* node,
                  unsigned* attr) {
        if (!j.is_string()) return fail(where, "an end is \"node.attribute\"");
        const std::string s = j.get<std::string>();
        // The first dot splits: "a.b.c" means attribute "b.c" of node "a", so a node whose name
        // holds a dot cannot be an end.
        const size_t dot = s.find('.');
        if (dot == std::string::npos) return fail(where, "an end is \"node.attribute\"");
        auto at = index.find(s.substr(0, dot));
        if (at == index.end()) return fail(where, "no node \"" + s.substr(0, dot) + "\"");
        const NodeDesc& d = g.nodes[at->second];
        const std::string name = s.substr(dot + 1);
        // Not null here: node has already refused any type without a schema.
        const twig::NodeInfo* schema = twig::findNodeInfo(d.type.c_str());
        const twig::NodeAttributeInfo* a = schema->findAttribute(name.c_str());
        int i = a != nullptr ? a->index : -1;
        // With 12 type attributes the second custom one has index 13. The loop runs only when the
        // type had no such attribute.
        for (size_t k = 0; i < 0 && k < d.customNumeric.size(); ++k)
            if (d.customNumeric[k] == name) i = schema->getCount() + static_cast<int>(k);
        if (i < 0) return fail(where, "node \"" + d.name + "\" has no attribute \"" + name + "\"");
        if (i > 0xFF) return fail(where, "attribute \"" + name + "\" lies past index 255");
        *node = at->second;
        *attr = static_cast<unsigned>(i);
        return true;
    }

    bool infinity(const Json& c, const char* key, const std::string& where, uint8_t* out) {
        *out = 0;
        // No key means mode 0, constant.
        if (!c.contains(key)) return true;
        static const char* const kModes[] = {"constant", "linear", "cycle", "cycleOffset",
                                             "oscillate"};
        // The stored value is the position in kModes, so "cycle" gives 2 and the order of the
        // names must not change. A value that is not a string equals none of them and is refused.
        for (uint8_t m = 0; m < 5; ++m)
            if (c[key] == kModes[m]) {
                *out = m;
                return true;
            }
        return fail(where, std::string("bad ") + key + " mode");
    }

    bool curve(const Json& c, const std::string& where, CurveDesc* out) {
        const Json& keys = c["curve"];
        if (!keys.is_array() || keys.empty()) return fail(where, "a curve is a list of [x, y]");
        for (const Json& k : keys) {
            CurveKeyDesc key{};
            // The message below replaces any that number has just set.
            if (!k.is_array() || k.size() != 2 || !number(k[0], where + " curve", &key.x) ||
                !number(k[1], where + " curve", &key.y))
                return fail(where, "a curve key is [x, y]");
            // Strictly rising, so the slope division below cannot be by zero.
            if (!out->keys.empty() && !(key.x > out->keys.back().x))
                return fail(where, "curve keys rise in x");
            out->keys.push_back(key);
        }
        // Straight segments: each key's slopes are those of its neighbours'
        // segments.
        const size_t n = out->keys.size();
        // Keys (0, 0), (2, 4), (3, 4) have segment slopes 2 and 0, so the middle key gets inSlope
        // 2 and outSlope 0.
        for (size_t i = 0; i + 1 < n; ++i) {
            CurveKeyDesc& a = out->keys[i];
            CurveKeyDesc& b = out->keys[i + 1];
            const float slope = (b.y - a.y) / (b.x - a.x);
            a.outSlope = slope;
            b.inSlope = slope;
        }
        // The outer slopes have no segment and copy the inner ones: inSlope 2 for the first key
        // above, outSlope 0 for the last. A single key has no segment at all and is left as it
        // was.
        if (n > 1) {
            out->keys[0].inSlope = out->keys[0].outSlope;
            out->keys[n - 1].outSlope = out->keys[n - 1].inSlope;
        }
        return infinity(c, "pre", where, &out->preInfinity) &&
               infinity(c, "post", where, &out->postInfinity);
    }

    bool connection(const Json& c, size_t i, NodeGraphDesc* g) {
        const std::string where = "connection " + std::to_string(i + 1);
        if (!c.is_object()) return fail(where, "a connection is an object");
        static const char* const kKeys[] = {"from",  "to",  "scale", "postScale",
                                            "curve", "pre", "post"};
        for (auto it = c.begin(); it != c.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) return fail(where, "unknown key \"" + it.key() + "\"");
        }
        if (!c.contains("from") || !c.contains("to")) return fail(where, "needs from and to");
        unsigned src = 0, srcAttr = 0;
        ConnectionDesc d;
        if (!endPoint(c["from"], *g, where, &src, &srcAttr) ||
            !endPoint(c["to"], *g, where, &d.destNode, &d.destAttr))
            return false;
        d.sourceAttr = srcAttr;
        // A scale that is not given keeps the value d started with.
        if (c.contains("scale") && !number(c["scale"], where + " scale", &d.scale)) return false;
        if (c.contains("postScale") && !number(c["postScale"], where + " postScale", &d.postScale))
            return false;
        if (c.contains("curve")) {
            d.hasCurve = true;
            if (!curve(c, where, &d.curve)) return false;
        } else if (c.contains("pre") || c.contains("post")) {
            return fail(where, "pre and post belong to a curve");
        }
        // Stored with the source node, so d carries only the destination's node and both attribute
        // indices.
        g->nodes[src].connections.push_back(d);
        return true;
    }

    bool graph(const Json& root, NodeGraphDesc* out) {
        if (!root.is_object()) return fail("graph", "the description is an object");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "nodes" && it.key() != "connections")
                return fail("graph", "unknown key \"" + it.key() + "\"");
        if (!root.contains("nodes") || !root["nodes"].is_array() || root["nodes"].empty())
            return fail("graph", "an effect has a list of nodes");
        const Json& nodes = root["nodes"];
        if (nodes.size() > 0xFFFF) return fail("graph", "more than 65535 nodes");
        // Names first, so that a node may name a later one.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Json& n = nodes[i];
            const std::string where = "node " + std::to_string(i + 1);
            if (!n.is_object() || !n.contains("type") || !n["type"].is_string() ||
                !n.contains("name") || !n["name"].is_string())
                return fail(where, "a node has a type and a name");
            NodeDesc d;
            d.type = n["type"].get<std::string>();
            d.name = n["name"].get<std::string>();
            if (d.name.empty()) return fail(where, "a node's name is not empty");
            // emplace inserts nothing when the name is taken. One node is pushed per turn, so i is
            // also its position in out->nodes.
            if (!index.emplace(d.name, static_cast<unsigned>(i)).second)
                return fail(where, "a second node \"" + d.name + "\"");
            out->nodes.push_back(d);
        }
        // The list has its full length by now, so the pointer passed to node stays valid.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!node(nodes[i], &out->nodes[i])) return false;
        // Last, because endPoint reads the custom attributes of both nodes, whichever comes first
        // in the file.
        if (root.contains("connections")) {
            const Json& connections = root["connections"];
            if (!connections.is_array()) return fail("graph", "connections are a list");
            for (size_t i = 0; i < connections.size(); ++i)
                if (!connection(connections[i], i, out)) return false;
        }
        return true;
    }
};

}  // namespace

// On failure out and surfaces may hold what was read before the error, so use them only after
// true.
bool parseEffect(const std::string& text, const std::filesystem::path& contentDir,
                 NodeGraphDesc* out, std::string* error, std::vector<EffectSurface>* surfaces) {
    // The last argument turns exceptions off: bad text yields a discarded value instead.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        *error = "not JSON";
        return false;
    }
    *out = NodeGraphDesc();
    // Gives the parser a list to fill when the caller wants none.
    std::vector<EffectSurface> unused;
    if (surfaces == nullptr) surfaces = &unused;
    surfaces->clear();
    // Initialised in member order: contentDir, error, an empty index, surfaces.
    Parser p{contentDir, error, {}, surfaces};
    return p.graph(root, out);
}

bool importEffect(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    NodeGraphDesc desc;
    std::string why;
    std::vector<EffectSurface> surfaces;
    if (!parseEffect(std::string(src.bytes.begin(), src.bytes.end()), src.contentDir, &desc, &why,
                     &surfaces)) {
        *error = src.path.string() + ": " + why;
        return false;
    }
    // Reached only after a full parse, so a bad description adds nothing to the writer.
    for (const EffectSurface& e : surfaces) writer.addResource(e.name, tag("surf"), e.surface);
    writer.addResource(src.name, tag("node"), makeNodeGraph(desc));
    return true;
}

}  // namespace reswrite
