/*
 * Draws a level's glTF scene as a plan seen from above, x to the right and z down the picture, and
 * reads the notes written onto it. drawLevelMap first gathers floors, edges and boxes from the
 * named nodes in world space, because the picture's size and the map scale come from their extent.
 * It then paints back to front: floors, edges, doorways, outlines, dots, and text last. Canvas
 * turns world units into pixels and clips in blend, through which its shapes and the text of
 * Labels pass, so callers may draw partly outside the picture. A node is chosen by the prefix of
 * its name, as the level importer does.
 */
#include "gltf/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "gltf/LevelImporter.h"
#include "reswrite/FontImporter.h"

namespace gltf {

namespace {

using Colour = std::array<float, 3>;

struct Point {
    float x, y, z;  // glTF axes, world space
};

// The matrix is column-major: elements 12 to 14 are the translation. The bottom row is not read,
// so the transform is taken as affine.
Point worldPoint(const Mat4& m, const float* p) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
            m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// Writes rest only on a match, so one string can be tried against several prefixes in turn. A name
// shorter than the prefix does not match, and a name equal to it gives an empty rest.
bool startsWith(const std::string& s, const char* prefix, std::string* rest) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    *rest = s.substr(n);
    return true;
}

// Borrows the picture, which must outlive it and have rgba sized to width times height. minX and
// minZ are the world point that lands on the margin's inner corner; scale is pixels per world unit
// and margin is in pixels.
struct Canvas {
    reswrite::Picture* pic;
    float minX, minZ, scale;
    int margin;

    // With minX -10, a scale of 8 and a margin of 16, x -10 falls at 16 and x 0 at 96.
    float px(float x) const { return (x - minX) * scale + float(margin); }
    float py(float z) const { return (z - minZ) * scale + float(margin); }

    // The one place that writes pixels once the background is filled, and so the one bounds check
    // the shapes need. Red is the lowest byte and the result is opaque whatever was there. A
    // channel at 0.2 blended with 1.0 at a = 0.5 becomes 0.6, stored as 153. The colour is clamped
    // here, so callers may pass brightened values above 1; a itself is expected to be at most 1.
    void blend(int x, int y, const Colour& c, float a) {
        if (x < 0 || y < 0 || x >= pic->width || y >= pic->height || a <= 0.0f) return;
        uint32_t& p = pic->rgba[size_t(y) * size_t(pic->width) + size_t(x)];
        uint32_t out = 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const float was = float((p >> (8 * k)) & 0xFF) / 255.0f;
            const float v = was + (std::min(1.0f, std::max(0.0f, c[size_t(k)])) - was) * a;
            out |= uint32_t(std::lround(v * 255.0f)) << (8 * k);
        }
        p = out;
    }

    // Pixels whose centres lie inside the triangle (map coordinates).
    void triangle(const float* ax, const float* ay, const Colour& c, float a) {
        // Clamping the box to the picture keeps a large triangle that is mostly outside from
        // costing a scan of pixels blend would drop.
        const int x0 = std::max(0, int(std::floor(std::min({ax[0], ax[1], ax[2]}))));
        const int x1 = std::min(pic->width - 1, int(std::ceil(std::max({ax[0], ax[1], ax[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({ay[0], ay[1], ay[2]}))));
        const int y1 = std::min(pic->height - 1, int(std::ceil(std::max({ay[0], ay[1], ay[2]}))));
        // Twice the signed area. Its sign gives the winding, which decides the side of each edge
        // that counts as inside, so triangles of either winding are filled. One with next to no
        // area has no usable sign and is skipped.
        const float area = (ax[1] - ax[0]) * (ay[2] - ay[0]) - (ax[2] - ax[0]) * (ay[1] - ay[0]);
        if (std::fabs(area) < 1e-6f) return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                bool inside = true;
                for (int e = 0; e < 3 && inside; ++e) {
                    const int f = (e + 1) % 3;
                    // Positive on one side of the edge from corner e to corner f, zero on it. Zero
                    // counts as inside, so two triangles sharing an edge leave no gap along it.
                    const float w = (ax[f] - ax[e]) * (cy - ay[e]) - (ay[f] - ay[e]) * (cx - ax[e]);
                    inside = area > 0 ? w >= 0.0f : w <= 0.0f;
                }
                if (inside) blend(x, y, c, a);
            }
    }

    void rect(float x0, float y0, float x1, float y1, const Colour& c, float a) {
        for (int y = int(std::floor(y0)); y < int(std::ceil(y1)); ++y)
            for (int x = int(std::floor(x0)); x < int(std::ceil(x1)); ++x) blend(x, y, c, a);
    }

    // A line of the width, in map coordinates.
    void line(float x0, float y0, float x1, float y1, float width, const Colour& c) {
        // Builds a rectangle from n, half the width across the line, and e, half the width along
        // it. The ends are pushed out by e so that lines meeting at a corner overlap there. From
        // (10, 20) to (30, 20) at width 4 it covers x 8 to 32 and y 18 to 22. A line of no length
        // has no direction, so fixed vectors make it a square of the width.
        const float dx = x1 - x0, dy = y1 - y0;
        const float len = std::sqrt(dx * dx + dy * dy);
        const float nx = len > 0 ? -dy / len * width * 0.5f : width * 0.5f;
        const float ny = len > 0 ? dx / len * width * 0.5f : 0.0f;
        const float ex = len > 0 ? dx / len * width * 0.5f : 0.0f;
        const float ey = len > 0 ? dy / len * width * 0.5f : width * 0.5f;
        const float qx[4] = {x0 - ex + nx, x1 + ex + nx, x1 + ex - nx, x0 - ex - nx};
        const float qy[4] = {y0 - ey + ny, y1 + ey + ny, y1 + ey - ny, y0 - ey - ny};
        const float t0x[3] = {qx[0], qx[1], qx[2]}, t0y[3] = {qy[0], qy[1], qy[2]};
        const float t1x[3] = {qx[0], qx[2], qx[3]}, t1y[3] = {qy[0], qy[2], qy[3]};
        triangle(t0x, t0y, c, 1.0f);
        triangle(t1x, t1y, c, 1.0f);
    }

    // A disc of radius r with a dark ring one pixel wide around it. The dark disc is painted first
    // at each pixel and the fill covers it, so the order of the two blends matters.
    void dot(float x, float y, float r, const Colour& fill) {
        for (int yy = int(std::floor(y - r - 1)); yy <= int(std::ceil(y + r + 1)); ++yy)
            for (int xx = int(std::floor(x - r - 1)); xx <= int(std::ceil(x + r + 1)); ++xx) {
                const float d = std::hypot(float(xx) + 0.5f - x, float(yy) + 0.5f - y);
                if (d <= r + 1.0f) blend(xx, yy, {0.05f, 0.05f, 0.05f}, 1.0f);
                if (d <= r) blend(xx, yy, fill, 1.0f);
            }
    }
};

// Labels in white with a dark rim, from a font's glyph texture.
struct Labels {
    reswrite::FontDesc font;
    // Set once the font has a texture to read; until then draw returns at once and a map without
    // labels needs no separate path.
    bool ready = false;

    const reswrite::FontGlyph* glyph(char c) const {
        // The cast matters where char is signed: a byte above 127 would otherwise become a huge
        // code. Text is looked up byte by byte, so a multi-byte UTF-8 character is not found as
        // one glyph.
        const uint32_t code = uint8_t(c);
        for (const reswrite::FontRange& r : font.ranges)
            if (code >= r.first && code < r.first + r.glyphs.size())
                return &r.glyphs[code - r.first];
        return nullptr;
    }

    // Characters without a glyph add nothing here and are skipped by draw too, so the measured
    // width and the pen's travel agree.
    int width(const std::string& text) const {
        int w = 0;
        for (char c : text)
            if (const reswrite::FontGlyph* g = glyph(c)) w += g->advance;
        return w;
    }

    // Coverage of the text's pixel (x, y) from its top left.
    void draw(Canvas& canvas, const std::string& text, int left, int top) const {
        if (!ready) return;
        const int w = width(text), h = font.lineHeight;
        // The text's coverage is gathered in a buffer with two spare pixels on each side, which
        // leaves room for the rim and for glyphs that reach slightly past their advance. The pen
        // starts at 2 for this, and the blends below subtract 2 to put the text back at left and
        // top.
        std::vector<float> cover(size_t(w + 4) * size_t(h + 4), 0.0f);
        int pen = 2;
        for (char c : text) {
            const reswrite::FontGlyph* g = glyph(c);
            if (g == nullptr) continue;
            // The glyph's texture coordinates are fractions of the texture's size; rounding brings
            // them back to whole texels.
            const int u0 = int(std::lround(g->leftU * float(font.texture.width)));
            const int v0 = int(std::lround(g->topV * float(font.texture.height)));
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) {
                    const int tx = u0 + x, ty = v0 + y;
                    if (tx < 0 || ty < 0 || tx >= font.texture.width || ty >= font.texture.height)
                        continue;
                    const uint32_t t =
                        font.texture.rgba[size_t(ty) * size_t(font.texture.width) + size_t(tx)];
                    const int cx = pen + g->xOffset + x, cy = 2 + g->yOffset + y;
                    if (cx < 0 || cy < 0 || cx >= w + 4 || cy >= h + 4) continue;
                    float& k = cover[size_t(cy) * size_t(w + 4) + size_t(cx)];
                    // Coverage is the texel's alpha byte. Where neighbouring glyphs overlap the
                    // stronger value stays, so a later glyph's empty corner does not erase an
                    // earlier one.
                    k = std::max(k, float(t >> 24) / 255.0f);
                }
            pen += g->advance;
        }
        for (int y = 0; y < h + 4; ++y)
            for (int x = 0; x < w + 4; ++x) {
                // The rim is the strongest coverage among the pixel and its eight neighbours,
                // which widens the letters by one pixel. It must be blended before the white,
                // which then covers it inside the letters and leaves it showing around them.
                float rim = 0.0f;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < w + 4 && sy < h + 4)
                            rim = std::max(rim, cover[size_t(sy) * size_t(w + 4) + size_t(sx)]);
                    }
                canvas.blend(left + x - 2, top + y - 2, {0.05f, 0.05f, 0.08f}, rim * 0.85f);
            }
        for (int y = 0; y < h + 4; ++y)
            for (int x = 0; x < w + 4; ++x)
                canvas.blend(left + x - 2, top + y - 2, {1.0f, 1.0f, 1.0f},
                             cover[size_t(y) * size_t(w + 4) + size_t(x)]);
    }

    // Centred on (x, y).
    void centred(Canvas& canvas, const std::string& text, float x, float y) const {
        draw(canvas, text, int(std::lround(x - float(width(text)) * 0.5f)),
             int(std::lround(y - float(font.lineHeight) * 0.5f)));
    }
};

// The last word of a platform's type, its underscores as spaces.
std::string featureName(const std::string& type) {
    // A type without a space is used whole. "pickup boots" gives "boots", and a last word
    // "big_crate" gives "big crate".
    std::string word =
        type.substr(type.find_last_of(' ') == std::string::npos ? 0 : type.find_last_of(' ') + 1);
    std::replace(word.begin(), word.end(), '_', ' ');
    return word;
}

// An upward-facing triangle in plan, kept with its height so that the faces can be sorted before
// painting.
struct Face {
    float height;  // the mean glTF y of its corners
    float x[3], z[3];
    Colour colour;
    float alpha;
};

// A text with the plan box it belongs to, in world units. An empty box has its minimum above its
// maximum, so that the first point added sets both.
struct Named {
    std::string text;
    float minX, minZ, maxX, maxZ;
};

// The plan box of a node's mesh in world axes.
Named meshBox(const GltfScene& scene, size_t k) {
    Named box{"", 1e30f, 1e30f, -1e30f, -1e30f};
    const GltfNode& n = scene.nodes[k];
    if (n.mesh < 0) return box;
    const Mat4 m = scene.worldMatrix(int(k));
    for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
        for (uint32_t v = 0; v < p.vertexCount; ++v) {
            const Point q = worldPoint(m, &p.positions[3 * v]);
            box.minX = std::min(box.minX, q.x), box.maxX = std::max(box.maxX, q.x);
            box.minZ = std::min(box.minZ, q.z), box.maxZ = std::max(box.maxZ, q.z);
        }
    return box;
}

// The cells that "portal:A:B" doorways join to the first cell, with their
// plan boxes.
std::vector<Named> joinedCells(const GltfScene& scene) {
    // Cells and doors are collected from the whole scene before the walk, so a portal node may
    // come before the cells it names. A cell without a mesh has no box and is not listed.
    std::vector<Named> all;
    std::vector<std::pair<std::string, std::string>> doors;
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        std::string rest;
        if (startsWith(scene.nodes[k].name, "cell:", &rest) && scene.nodes[k].mesh >= 0) {
            Named b = meshBox(scene, k);
            b.text = rest;
            all.push_back(b);
        } else if (startsWith(scene.nodes[k].name, "portal:", &rest)) {
            const size_t colon = rest.find(':');
            if (colon != std::string::npos)
                doors.emplace_back(rest.substr(0, colon), rest.substr(colon + 1));
        }
    }
    std::vector<Named> joined;
    if (all.empty()) return joined;
    // A breadth-first walk: names grows while it is being read, so it is indexed rather than
    // iterated. With cells A, B, C, D and doors A:B and C:B, it goes from A to B, then to C, and
    // leaves D out. The check for names already present ends the walk when doorways form a loop.
    std::vector<std::string> names = {all[0].text};
    for (size_t i = 0; i < names.size(); ++i)
        for (const auto& d : doors) {
            const std::string* other = d.first == names[i]    ? &d.second
                                       : d.second == names[i] ? &d.first
                                                              : nullptr;
            if (other != nullptr && std::find(names.begin(), names.end(), *other) == names.end())
                names.push_back(*other);
        }
    for (const Named& c : all)
        if (std::find(names.begin(), names.end(), c.text) != names.end()) joined.push_back(c);
    return joined;
}

}  // namespace

// On false, error holds the reason and out is not a finished map: its size may already be set, or
// it may be painted but lack its labels if the font could not be read.
bool drawLevelMap(const GltfScene& scene, const LevelMapOptions& options, reswrite::Picture* out,
                  std::string* error) {
    // The materials' colours: the factor times the texture's mean.
    std::vector<Colour> colours;
    // Both lists are indexed by the material's number, so each material must add exactly one entry
    // to each.
    std::vector<float> alphas;
    for (const GltfMaterial& m : scene.materials) {
        Colour c{m.baseColourFactor[0], m.baseColourFactor[1], m.baseColourFactor[2]};
        if (m.baseColourImage >= 0) {
            reswrite::Picture picture;
            if (!readImagePicture(scene, m.baseColourImage, options.folder, &picture, error))
                return false;
            double sum[3] = {0, 0, 0};
            for (uint32_t p : picture.rgba)
                for (int k = 0; k < 3; ++k) sum[k] += double((p >> (8 * k)) & 0xFF) / 255.0;
            // At least 1, so a picture without pixels does not divide by zero.
            const double n = double(std::max<size_t>(1, picture.rgba.size()));
            for (int k = 0; k < 3; ++k) c[size_t(k)] *= float(sum[k] / n);
        }
        colours.push_back(c);
        // A blended material is drawn at no less than half strength, so that faint water or glass
        // still shows on the plan: 0.2 becomes 0.5, while 0.8 stays.
        alphas.push_back(m.alphaMode == "BLEND" ? std::max(0.5f, m.baseColourFactor[3]) : 1.0f);
    }

    std::vector<Face> floors;
    struct Edge {
        float x0, z0, x1, z1;
        bool wall;
    };
    // An edge is the plan line of an upright face; wall marks the ones that reach the top of their
    // cell.
    std::vector<Edge> edges;
    std::vector<Named> cells, features;
    // The plan is of the rooms the doorways join to the first cell: a room
    // of its own (an arena another level starts in) is left out, with what
    // lies in it.
    std::vector<Named> joined = joinedCells(scene);
    // Judges by the centre of the box, so a platform that juts through a wall still belongs to the
    // room holding its middle. Boxes are compared in plan, without regard to height.
    auto inJoined = [&joined](const Named& b) {
        const float x = (b.minX + b.maxX) * 0.5f, z = (b.minZ + b.maxZ) * 0.5f;
        for (const Named& c : joined)
            if (x >= c.minX && x <= c.maxX && z >= c.minZ && z <= c.maxZ) return true;
        return false;
    };
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        const bool cell = startsWith(n.name, "cell:", &rest);
        const bool surface = !cell && startsWith(n.name, "surface:", &rest);
        const bool platform = !cell && !surface && startsWith(n.name, "platform:", &rest);
        if (n.mesh < 0 || !(cell || surface || platform)) continue;
        // Cells are matched by name against the joined ones; surfaces and platforms are matched by
        // place below, because a platform's name gives no cell.
        if (cell && std::none_of(joined.begin(), joined.end(),
                                 [&rest](const Named& c) { return c.text == rest; }))
            continue;
        if (!cell && !inJoined(meshBox(scene, k))) continue;
        const Mat4 m = scene.worldMatrix(int(k));
        float top = -1e30f;
        Named box{"", 1e30f, 1e30f, -1e30f, -1e30f};
        std::vector<std::array<Point, 3>> tris;
        std::vector<int> materials;
        for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives) {
            const std::vector<uint32_t>& i = p.indices;
            for (size_t t = 0; t + 2 < i.size() && p.mode == PrimitiveMode::Triangles; t += 3) {
                // A triangle with an index past the vertices is dropped before its positions are
                // read.
                if (i[t] >= p.vertexCount || i[t + 1] >= p.vertexCount || i[t + 2] >= p.vertexCount)
                    continue;
                std::array<Point, 3> tri;
                for (int c = 0; c < 3; ++c) {
                    tri[size_t(c)] = worldPoint(m, &p.positions[3 * i[t + size_t(c)]]);
                    const Point& q = tri[size_t(c)];
                    top = std::max(top, q.y);
                    box.minX = std::min(box.minX, q.x), box.maxX = std::max(box.maxX, q.x);
                    box.minZ = std::min(box.minZ, q.z), box.maxZ = std::max(box.maxZ, q.z);
                }
                tris.push_back(tri);
                // Kept in step with tris: materials[t] belongs to tris[t].
                materials.push_back(p.material);
            }
        }
        // Keeps an empty box out of the lists below, where it would misplace a label, and means
        // that a cell without triangles does not count as one.
        if (tris.empty()) continue;
        minX = std::min(minX, box.minX), maxX = std::max(maxX, box.maxX);
        minZ = std::min(minZ, box.minZ), maxZ = std::max(maxZ, box.maxZ);
        for (size_t t = 0; t < tris.size(); ++t) {
            const std::array<Point, 3>& q = tris[t];
            const float ux = q[1].x - q[0].x, uy = q[1].y - q[0].y, uz = q[1].z - q[0].z;
            const float vx = q[2].x - q[0].x, vy = q[2].y - q[0].y, vz = q[2].z - q[0].z;
            const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len <= 0.0f) continue;
            const int mat = materials[t];
            const bool known = mat >= 0 && size_t(mat) < colours.size();
            // The normal's upward part over its length is the cosine of the slope, so faces up to
            // about 72 degrees from level are floors. Ceilings face down and are left out, which
            // is what lets the plan look into the rooms.
            if (ny > 0.3f * len) {
                Face f;
                f.height = (q[0].y + q[1].y + q[2].y) / 3.0f;
                for (int c = 0; c < 3; ++c) f.x[c] = q[size_t(c)].x, f.z[c] = q[size_t(c)].z;
                f.colour = known ? colours[size_t(mat)] : Colour{0.6f, 0.6f, 0.6f};
                f.alpha = known ? alphas[size_t(mat)] : 1.0f;
                // Within about 6 degrees of upright. The sides of surfaces are left out, so a pool
                // or chute shows as its floor and outline.
                floors.push_back(f);
            } else if (std::fabs(ny) < 0.1f * len && !surface) {
                // A vertical face: its plan is the line between its ends.
                int a = 0, b = 0;
                // Starts below zero so that the first pair is always taken. Corners (0, 0, 0), (4,
                // 0, 0) and (4, 3, 0) lie 4, 4 and 0 apart in plan, so the line runs from x 0 to x
                // 4.
                float far = -1.0f;
                for (int i = 0; i < 3; ++i)
                    for (int j = i + 1; j < 3; ++j) {
                        const float d = std::hypot(q[size_t(i)].x - q[size_t(j)].x,
                                                   q[size_t(i)].z - q[size_t(j)].z);
                        if (d > far) far = d, a = i, b = j;
                    }
                const float high = std::max({q[0].y, q[1].y, q[2].y});
                // In a cell whose top is at 5, a face reaching 5 is a wall and drawn thick; the
                // side of a step that ends at 1 gets a thin line. The small tolerance absorbs
                // rounding in the transform.
                edges.push_back({q[size_t(a)].x, q[size_t(a)].z, q[size_t(b)].x, q[size_t(b)].z,
                                 cell && high >= top - 1e-3f});
            }
        }
        if (cell) {
            box.text = rest;
            cells.push_back(box);
        } else if (platform) {
            box.text = featureName(rest);
            features.push_back(box);
        } else {
            // Compared as whole values, not as bits. Surfaces of other classes still have their
            // floors painted but get no outline or label.
            uint32_t classBits = 0;
            for (const auto& e : n.numberExtras)
                if (e.first == "collisionClass") classBits = uint32_t(e.second);
            box.text = classBits == kWaterCollisionClass   ? "pool"
                       : classBits == kSlideCollisionClass ? "chute"
                                                           : "";
            if (!box.text.empty()) features.push_back(box);
        }
    }
    // Must come before the size is worked out: with nothing gathered the extents are still their
    // huge starting values, which do not fit an int.
    if (cells.empty()) {
        *error = "the scene names no cell (a node \"cell:NAME\")";
        return false;
    }

    // An extent of 30.25 units at 10 pixels per unit with a margin of 24 gives 303 + 48 = 351
    // pixels.
    out->width = int(std::ceil((maxX - minX) * options.pixelsPerUnit)) + 2 * options.margin;
    out->height = int(std::ceil((maxZ - minZ) * options.pixelsPerUnit)) + 2 * options.margin;
    if (out->width > 4096 || out->height > 4096) {
        *error = "the map would be more than 4096 pixels a side";
        return false;
    }
    out->rgba.assign(size_t(out->width) * size_t(out->height), 0xFF302824u);
    Canvas canvas{out, minX, minZ, options.pixelsPerUnit, options.margin};

    // Low floors first, darker the lower they lie.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const Face& a, const Face& b) { return a.height < b.height; });
    for (const Face& f : floors) {
        // Runs from 0.45 at height -5 and below to 1 at height 2 and above; height 0 gives about
        // 0.84. The factor 1.2 can take a channel past 1, which blend clamps.
        const float shade =
            0.45f + 0.55f * std::min(1.0f, std::max(0.0f, (f.height + 5.0f) / 7.0f));
        const Colour c{f.colour[0] * shade * 1.2f, f.colour[1] * shade * 1.2f,
                       f.colour[2] * shade * 1.2f};
        float ax[3], ay[3];
        for (int i = 0; i < 3; ++i) ax[i] = canvas.px(f.x[i]), ay[i] = canvas.py(f.z[i]);
        canvas.triangle(ax, ay, c, f.alpha);
    }
    // Thin lines go first so that the thick walls cover them where they meet.
    for (const Edge& e : edges)
        if (!e.wall)
            canvas.line(canvas.px(e.x0), canvas.py(e.z0), canvas.px(e.x1), canvas.py(e.z1), 1.5f,
                        {0.12f, 0.10f, 0.09f});
    for (const Edge& e : edges)
        if (e.wall)
            canvas.line(canvas.px(e.x0), canvas.py(e.z0), canvas.px(e.x1), canvas.py(e.z1), 4.0f,
                        {0.05f, 0.04f, 0.04f});
    // Doorways: a bar along each portal's opening.
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        if (!startsWith(n.name, "portal:", &rest) || n.mesh < 0) continue;
        const Mat4 m = scene.worldMatrix(int(k));
        float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
        for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
            for (size_t v = 0; v < p.vertexCount; ++v) {
                const Point q = worldPoint(m, &p.positions[3 * v]);
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
                z0 = std::min(z0, q.z), z1 = std::max(z1, q.z);
            }
        // The portal's mesh had no vertices, so there is no opening to mark.
        if (x0 > x1) continue;
        // A doorway in a wall along x or z has a plan box without depth, so the box's diagonal is
        // the opening itself: x 2 to 4 at z 7 gives a bar from (2, 7) to (4, 7).
        canvas.line(canvas.px(x0), canvas.py(z0), canvas.px(x1), canvas.py(z1), 5.0f,
                    {0.98f, 0.86f, 0.35f});
    }
    for (const Named& f : features) {
        const float x0 = canvas.px(f.minX), y0 = canvas.py(f.minZ);
        const float x1 = canvas.px(f.maxX), y1 = canvas.py(f.maxZ);
        const Colour c{0.95f, 0.95f, 0.95f};
        canvas.line(x0, y0, x1, y0, 1.5f, c);
        canvas.line(x1, y0, x1, y1, 1.5f, c);
        canvas.line(x1, y1, x0, y1, 1.5f, c);
        canvas.line(x0, y1, x0, y0, 1.5f, c);
    }

    Labels labels;
    if (!options.facePath.empty()) {
        reswrite::FontImportDesc font;
        font.facePath = options.facePath;
        font.pixelSize = options.textSize;
        // The printable ASCII characters; others in a name or note are left out of its label.
        font.chars = {{32, 126}};
        font.textureWidth = 256;
        if (!reswrite::importFont(font, &labels.font, error)) return false;
        labels.ready = labels.font.hasTexture;
    }
    // A dot on the map with an optional label; an empty text leaves the dot alone.
    struct Spot {
        std::string text;
        float x, z;
        Colour colour;
    };
    std::vector<Spot> spots;
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        const float origin[3] = {0, 0, 0};
        const Point at = worldPoint(scene.worldMatrix(int(k)), origin);
        // Has to be tested before "generator:", which also matches these names. What follows the
        // next colon is the generator's numbers and is cut off, so "pickup boots:3:1:0" is
        // labelled "boots".
        if (startsWith(n.name, "generator:item:", &rest)) {
            std::string type = rest.substr(0, rest.find(':'));
            spots.push_back({featureName(type), at.x, at.z, {0.98f, 0.78f, 0.15f}});
        } else if (startsWith(n.name, "generator:", &rest)) {
            // These markers get neither dot nor label.
            if (rest.compare(0, 8, "AICookie") == 0) continue;
            spots.push_back({rest.substr(0, rest.find(':')), at.x, at.z, {0.9f, 0.2f, 0.15f}});
        } else if (startsWith(n.name, "locator:", &rest)) {
            spots.push_back({rest == "startspot" ? "start" : "", at.x, at.z, {0.3f, 0.9f, 0.35f}});
        }
    }
    // Dots come before the text so that a nearby dot cannot cover a label.
    for (const Spot& s : spots) canvas.dot(canvas.px(s.x), canvas.py(s.z), 4.0f, s.colour);
    for (const Named& c : cells)
        labels.centred(canvas, c.text, canvas.px((c.minX + c.maxX) * 0.5f),
                       canvas.py(c.minZ) + float(labels.font.lineHeight));
    // Half a line height plus 2 pixels above the outline puts the text's lower edge just clear of
    // it.
    for (const Named& f : features)
        labels.centred(canvas, f.text, canvas.px((f.minX + f.maxX) * 0.5f),
                       canvas.py(f.minZ) - float(labels.font.lineHeight) * 0.5f - 2.0f);
    for (const Spot& s : spots)
        if (!s.text.empty())
            labels.draw(canvas, s.text, int(std::lround(canvas.px(s.x) + 7.0f)),
                        int(std::lround(canvas.py(s.z) - float(labels.font.lineHeight) * 0.5f)));
    // Notes are placed in the scene's world x and z, like the nodes, so they keep their place when
    // the scale or margin changes.
    for (const LevelMapNote& note : options.notes)
        labels.centred(canvas, note.text, canvas.px(note.x), canvas.py(note.z));
    return true;
}

bool readMapNotes(const std::string& path, std::vector<LevelMapNote>* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    // Exceptions are turned off for the parse: broken JSON comes back as a discarded value, which
    // the next test turns into an error.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("notes") || !j["notes"].is_array()) {
        *error = path + ": not a JSON object with a \"notes\" list";
        return false;
    }
    // The old notes go once the outer shape is known to be right. If a later note is malformed,
    // out holds the ones read before it.
    out->clear();
    for (const nlohmann::json& n : j["notes"]) {
        // The order of these tests matters: each key is known to exist, and "at" to be a list of
        // two, before they are read.
        if (!n.is_object() || !n.contains("text") || !n["text"].is_string() || !n.contains("at") ||
            !n["at"].is_array() || n["at"].size() != 2 || !n["at"][0].is_number() ||
            !n["at"][1].is_number()) {
            *error = path + ": a note is {\"text\": TEXT, \"at\": [X, Z]}";
            return false;
        }
        const float x = n["at"][0].get<float>(), z = n["at"][1].get<float>();
        // A valid JSON number such as 1e300 is too large for a float, so being a number is not
        // enough.
        if (!std::isfinite(x) || !std::isfinite(z)) {
            *error = path + ": a note's place is finite";
            return false;
        }
        out->push_back({n["text"].get<std::string>(), x, z});
    }
    return true;
}

}  // namespace gltf
