/*
 * Answers collision queries against a section's triangle meshes and checks a section's bytes
 * before they are used. A query asks the box tree for candidate meshes, drops those whose class
 * bits miss the mask, narrows each mesh to a run of faces by x, and then tests those faces one by
 * one. Queries that take a transform bring their box into the section's frame for the first steps
 * and the face corners out of it for the last. The query paths trust indices and offsets as
 * stored, so findFault or validate has to run first. Some queries also read flags from the result
 * object they later fill.
 */
#include "elem/resdata/CollisionSectionResource.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "elem/bent/core/Die.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/bent/math/Vec2f.h"

namespace twig {

namespace {

// Outside these the face-range lookup takes the whole mesh.
constexpr float kRangeLow = -32768.0f;
constexpr float kRangeHigh = 32767.0f;
// How far above a point containsPoint looks.
constexpr float kColumnHeight = 10000.0f;

// The collision bit is added to whatever class bits the mesh carries.
GroundType groundOf(const CollisionMesh* mesh) {
    GroundType g;
    g.flags = mesh->getClassBits() | GroundType::kCollision;
    return g;
}

// The corner order decides the side: (0,0,0), (1,0,0), (0,1,0) gives +z, and swapping the last two
// gives -z.
bent::Vec3f faceNormal(const bent::Vec3f* c) {
    bent::Vec3f n = bent::cross(c[1] - c[0], c[2] - c[0]);
    n.normalize();
    return n;
}

// True when, on some axis, all three corners lie below the box or all three
// above it (strictly: touching passes).
bool coarseReject(const bent::Vec3f* c, const bent::BoundingBox& box) {
    // False does not prove contact: a slanted triangle can pass a box corner without being wholly
    // beyond the box on one axis.
    for (int a = 0; a < 3; ++a) {
        if (c[0][a] < box.min[a] && c[1][a] < box.min[a] && c[2][a] < box.min[a]) return true;
        if (c[0][a] > box.max[a] && c[1][a] > box.max[a] && c[2][a] > box.max[a]) return true;
    }
    return false;
}

// A face is dropped when the query asks to skip a class and the face has that class's bit. Only
// queries that go through collideFaces apply this; the others take every face.
bool skippedByClass(const CollisionFace* face, uint32_t queryFlags) {
    unsigned f = face->getClassFlags();
    return ((queryFlags & TwigCollisionResult::kSkipFaceClass10) && (f & 0x10)) ||
           ((queryFlags & TwigCollisionResult::kSkipFaceClass20) && (f & 0x20)) ||
           ((queryFlags & TwigCollisionResult::kSkipFaceClass40) && (f & 0x40));
}

// A mesh's arrays, found once per mesh a query visits.
class MeshArrays {
public:
    // Holds bare pointers into the section and copies nothing, so it must not outlive the
    // section's bytes.
    explicit MeshArrays(const CollisionMesh* mesh)
        : vertices_(mesh->getVertices()),
          faces_(reinterpret_cast<const uint8_t*>(mesh->getFaces())),
          count_(mesh->getFaceCount()) {}

    const CollisionFace* face(int i) const {
        return reinterpret_cast<const CollisionFace*>(faces_ + CollisionFace::kSize * i);
    }
    void corners(const CollisionFace* f, bent::Vec3f* c) const {
        for (int k = 0; k < 3; ++k) {
            const uint8_t* v = vertices_ + 12 * f->getCorner(k);
            c[k].set(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8));
        }
    }
    // The sort key of a face is the x of its corner 0. The searches below rely on the faces being
    // stored in ascending order of it.
    float key(int i) const { return bent::loadBEF32(vertices_ + 12 * face(i)->getCorner(0)); }

    // Index of the first face in [lo, hi) whose key is greater than k, or hi if there is none.
    // Keys 1, 3, 3, 7 give 3 for k = 3, 0 for k = 0 and 4 for k = 9.
    int findFace(float k, int lo, int hi) const {
        while (lo < hi) {
            int mid = (lo + hi) >> 1;
            if (key(mid) > k) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    // The faces [first, last) whose x-range can meet a box with these x
    // bounds in the section's frame.
    void range(float minX, float maxX, int* first, int* last) const {
        // Faces from hi on have corner 0 beyond maxX; leaving them out is right only if corner 0
        // has the face's smallest x.
        int hi = maxX >= kRangeHigh || std::isnan(maxX) ? count_ : findFace(maxX, 0, count_);
        // Without the NaN test, each comparison in the search would be false and lo would end up
        // at hi, an empty range instead of the whole mesh.
        int lo = minX <= kRangeLow || std::isnan(minX) ? 0 : findFace(minX, 0, hi);
        // Faces before lo start at or left of minX but may still reach into the range. The link of
        // the last of them gives the index to start from, so the result is not simply the search
        // position.
        if (lo > 0) lo = static_cast<int>(face(lo - 1)->getLink());
        *first = lo;
        *last = hi;
    }

private:
    const uint8_t* vertices_;
    const uint8_t* faces_;
    int count_;
};

// Calls visit(mesh) for each candidate mesh of the box whose class bits meet
// the mask, in the tree's order, until it returns true.
template <class Visit>
void forEachMesh(const CollisionSectionResource* section, const bent::BoundingBox& box,
                 unsigned int mask, Visit visit) {
    // The candidates are gathered in full before the first visit, so a query that narrows its box
    // while visiting still gets every mesh of the original box.
    bent::StackArray<unsigned int> meshes;
    section->getTree()->checkBox(box, meshes);
    for (unsigned i = 0; i < meshes.size(); ++i) {
        const CollisionMesh* mesh = section->getMesh(meshes[i]);
        // One shared bit is enough; a mask of 0 visits no mesh.
        if ((mesh->getClassBits() & mask) == 0) continue;
        if (visit(mesh)) return;
    }
}

// The box and sphere queries' way with contacts: the first one at once, or
// a weighted average of all.
class ContactSum {
public:
    // The result object is input as well as output: its queryFlags must be set before the query
    // starts.
    explicit ContactSum(TwigCollisionResult* out) : out_(out), flags_(out->queryFlags) {}

    bool averaging() const { return (flags_ & TwigCollisionResult::kAverageContacts) != 0; }

    // True when the query is done.
    bool add(const CollisionMesh* mesh, const bent::Vec3f* c, const bent::Vec3f& point) {
        // Written for each contact, so when averaging, the ground type that remains is that of the
        // last contact.
        out_->groundType = groundOf(mesh);
        out_->time = 0.0f;
        out_->depth = 0.0f;
        bent::Vec3f n = bent::cross(c[1] - c[0], c[2] - c[0]);
        bent::Vec3f unit = n.normalized();
        if (!averaging()) {
            out_->normal = unit;
            out_->point = point;
            return true;
        }
        // The cross product is twice the area long, so this weight grows with the square of the
        // area: a right triangle with legs of 1 weighs 0.5, one with legs of 2 weighs 8.
        float w = n.lengthSquared() * 0.5f;
        pointSum_ += point * w;
        normalSum_ += unit * w;
        weight_ += w;
        return false;
    }

    int finish() {
        // Covers no contact at all and contacts from zero-area faces alone, whose weight is 0; the
        // division below is then never reached. Written as a negation so that NaN also gives 0.
        if (!(weight_ > 0.0f)) return 0;
        out_->point = pointSum_ / weight_;
        out_->normal = normalSum_.normalized();
        return 1;
    }

private:
    TwigCollisionResult* out_;
    uint32_t flags_;
    bent::Vec3f pointSum_, normalSum_;
    float weight_ = 0.0f;
};

// The faces of the meshes in the box's range that the class filter keeps:
// each that touch accepts adds a contact at the point it gives. 1 as soon
// as the result is full, else the contacts summed.
template <class Touch>
int collideFaces(const CollisionSectionResource* section, const bent::BoundingBox& box,
                 unsigned int mask, TwigCollisionResult* out, Touch&& touch) {
    // Works wholly in the section's frame: the box and the corners handed to touch are not
    // transformed.
    ContactSum contacts(out);
    uint32_t flags = out->queryFlags;
    bool done = false;
    forEachMesh(section, box, mask, [&](const CollisionMesh* mesh) {
        MeshArrays m(mesh);
        int first, last;
        m.range(box.min.x, box.max.x, &first, &last);
        for (int i = first; i < last; ++i) {
            const CollisionFace* face = m.face(i);
            if (skippedByClass(face, flags)) continue;
            bent::Vec3f c[3];
            m.corners(face, c);
            bent::Vec3f at;
            if (!touch(face, c, &at)) continue;
            // Assigns and returns true in one go: done records that the result is already filled,
            // and the true return stops the walk over the meshes.
            if (contacts.add(mesh, c, at)) return done = true;
        }
        return false;
    });
    return done ? 1 : contacts.finish();
}

}  // namespace

// The six bounds codes name the corner that holds min x, y, z and max x, y, z, so nothing is
// compared. This holds only for corners in the section's frame, since after a rotation another
// corner may be the extreme one.
bent::BoundingBox CollisionFace::boundingBox(const bent::Vec3f* c) const {
    return bent::BoundingBox(
        bent::Vec3f(c[getBoundsCorner(0)].x, c[getBoundsCorner(1)].y, c[getBoundsCorner(2)].z),
        bent::Vec3f(c[getBoundsCorner(3)].x, c[getBoundsCorner(4)].y, c[getBoundsCorner(5)].z));
}

int CollisionMesh::findFace(float key, int lo, int hi) const {
    return MeshArrays(this).findFace(key, lo, hi);
}

void CollisionMesh::findFaceRange(const bent::Vec3f& min, const bent::Vec3f& max, int* first,
                                  int* last) const {
    // Only the x bounds narrow the range; y and z are left for the caller to test.
    MeshArrays(this).range(min.x, max.x, first, last);
}

void CollisionSectionResource::getExtents(bent::BoundingBox* out) const {
    const uint8_t* b = bytes() + 12;
    out->min.set(bent::loadBEF32(b), bent::loadBEF32(b + 4), bent::loadBEF32(b + 8));
    out->max.set(bent::loadBEF32(b + 12), bent::loadBEF32(b + 16), bent::loadBEF32(b + 20));
}

int CollisionSectionResource::collideMovingSphere(const bent::Vec3f& from, const bent::Vec3f& to,
                                                  float radius, const bent::DualMat4f& xf,
                                                  TwigCollisionResult* out,
                                                  unsigned int mask) const {
    // A sphere that does not move reports no hit, even where it touches a face.
    if (from == to) return 0;
    bent::BoundingBox queryBox;
    for (int a = 0; a < 3; ++a) {
        queryBox.min[a] = std::fmin(from[a], to[a]) - radius;
        queryBox.max[a] = std::fmax(from[a], to[a]) + radius;
    }
    bent::BoundingBox sectionBox;
    // The section-frame box serves only the tree and the face range. The exact test runs in the
    // caller's frame, on corners moved there by xf.mat.
    queryBox.calculateTransformedBox(xf.inv, &sectionBox);

    bent::Vec3f move = to - from;
    // Times are fractions of the move, so starting at 1 limits contacts to the path itself.
    float bestTime = 1.0f;
    float bestDepth = -1.0f;
    float r = radius;
    const CollisionMesh* bestMesh = nullptr;
    forEachMesh(this, sectionBox, mask, [&](const CollisionMesh* mesh) {
        MeshArrays m(mesh);
        int first, last;
        m.range(sectionBox.min.x, sectionBox.max.x, &first, &last);
        for (int i = first; i < last; ++i) {
            bent::Vec3f c[3];
            m.corners(m.face(i), c);
            for (bent::Vec3f& p : c) p = xf.mat.transformPoint(p);
            if (coarseReject(c, queryBox)) continue;
            TwigCollisionResult contact;
            if (!bent::collideMovingSphereTriangle(c, from, r, move, bestTime, &contact)) continue;
            // The earliest contact wins, and between equal times the deeper one.
            if (contact.time < bestTime ||
                (contact.time == bestTime && contact.depth > bestDepth)) {
                *out = contact;
                bestTime = contact.time;
                bestDepth = contact.depth;
                // Later faces are tested with the radius reduced by the depth of the contact just
                // taken: radius 1 and depth 0.2 leave 0.8. The query box keeps the full radius.
                r -= contact.depth;
                bestMesh = mesh;
            }
        }
        return false;
    });
    if (bestMesh == nullptr) return 0;
    // Filled in after the loop because each accepted contact overwrites the whole result.
    out->groundType = groundOf(bestMesh);
    return 1;
}

// Both ends are in the section's frame, and a segment of zero length hits nothing.
int CollisionSectionResource::collideSegment(const bent::Vec3f& a, const bent::Vec3f& b,
                                             TwigCollisionResult* out, unsigned int mask) const {
    if (a == b) return 0;
    bent::BoundingBox box;
    for (int k = 0; k < 3; ++k) {
        box.min[k] = std::fmin(a[k], b[k]);
        box.max[k] = std::fmax(a[k], b[k]);
    }
    bent::Vec3f dir = b - a;
    float best = FLT_MAX;
    bool found = false;
    TwigCollisionResult pending;
    forEachMesh(this, box, mask, [&](const CollisionMesh* mesh) {
        MeshArrays m(mesh);
        int first, last;
        m.range(box.min.x, box.max.x, &first, &last);
        for (int i = first; i < last; ++i) {
            bent::Vec3f c[3];
            m.corners(m.face(i), c);
            float t;
            if (!bent::collideRayTriangle(a, dir, c, &t, nullptr)) continue;
            // t runs from 0 at a to 1 at b: from z = 10 down to z = 0, a face at z = 4 gives t =
            // 0.6. Among equal times the first face found stays, and a NaN fails the test.
            if (!(t >= 0.0f && t <= 1.0f && t < best)) continue;
            // Starting from the caller's result keeps the fields not set here, such as queryFlags
            // and depth.
            pending = *out;
            pending.groundType = groundOf(mesh);
            pending.normal = faceNormal(c);
            pending.point = a + dir * t;
            pending.time = t;
            best = t;
            found = true;
        }
        return false;
    });
    if (!found) return 0;
    *out = pending;
    return 1;
}

// Accepts the first face that coarseReject lets through, without an exact triangle test, so a hit
// means the box may touch the face. The query's class flags are not consulted.
int CollisionSectionResource::collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf,
                                         TwigCollisionResult* out, unsigned int mask) const {
    bent::BoundingBox sectionBox;
    box.calculateTransformedBox(xf.inv, &sectionBox);
    int hit = 0;
    forEachMesh(this, sectionBox, mask, [&](const CollisionMesh* mesh) {
        MeshArrays m(mesh);
        int first, last;
        m.range(sectionBox.min.x, sectionBox.max.x, &first, &last);
        for (int i = first; i < last; ++i) {
            bent::Vec3f c[3];
            m.corners(m.face(i), c);
            for (bent::Vec3f& p : c) p = xf.mat.transformPoint(p);
            if (coarseReject(c, box)) continue;
            out->groundType = groundOf(mesh);
            out->normal = faceNormal(c);
            // The reported point is the centre of the query box, not a spot on the face.
            out->point = (box.min + box.max) * 0.5f;
            out->time = 0.0f;
            out->depth = 0.0f;
            hit = 1;
            return true;
        }
        return false;
    });
    return hit;
}

int CollisionSectionResource::collideBox(const bent::BoundingBox& box, TwigCollisionResult* out,
                                         unsigned int mask) const {
    return collideFaces(this, box, mask, out,
                        [&](const CollisionFace* face, const bent::Vec3f* c, bent::Vec3f* at) {
                            // The cheap bounds test from the stored codes comes first and spares
                            // most faces the exact triangle test. An accepted face reports roughly
                            // its centroid as the contact point.
                            if (!face->boundingBox(c).overlaps(box)) return false;
                            if (!bent::collideAABBTriangle(c, box, true)) return false;
                            *at = (c[0] + c[1] + c[2]) * 0.33333f;
                            return true;
                        });
}

int CollisionSectionResource::collideSphere(const bent::Vec3f& centre, float radius,
                                            TwigCollisionResult* out, unsigned int mask) const {
    bent::BoundingBox box(centre - bent::Vec3f(radius, radius, radius),
                          centre + bent::Vec3f(radius, radius, radius));
    return collideFaces(
        this, box, mask, out,
        [&](const CollisionFace* face, const bent::Vec3f* c, bent::Vec3f* at) {
            if (!face->boundingBox(c).overlapsSphere(centre, radius)) return false;
            bent::Vec2f st;
            // The distance is compared squared: with radius 2, a squared distance of 4 still
            // counts. The negated form turns away NaN.
            if (!(bent::min2PointTriangle(centre, c[0], c[1], c[2], &st) <= radius * radius))
                return false;
            *at = c[0] + (c[1] - c[0]) * st.x + (c[2] - c[0]) * st.y;
            return true;
        });
}

// Looks straight up from p for the nearest face: 1 when its normal points down, -1 when it points
// up or level, 0 when no face is found. The result's point and depth are not touched.
int CollisionSectionResource::containsPoint(const bent::Vec3f& p, TwigCollisionResult* out,
                                            unsigned int mask) const {
    bent::BoundingBox column(p, p + bent::Vec3f(0.0f, 0.0f, kColumnHeight));
    const bent::Vec3f up(0.0f, 0.0f, 1.0f);
    float best = kColumnHeight;
    const CollisionMesh* bestMesh = nullptr;
    bent::Vec3f normal;
    // The tree is asked once with the full column; later faces are tested
    // against the column lowered to the nearest face so far.
    bent::BoundingBox treeBox = column;
    forEachMesh(this, treeBox, mask, [&](const CollisionMesh* mesh) {
        MeshArrays m(mesh);
        int first, last;
        m.range(p.x, p.x, &first, &last);
        for (int i = first; i < last; ++i) {
            bent::Vec3f c[3];
            m.corners(m.face(i), c);
            if (coarseReject(c, column)) continue;
            float t;
            if (!bent::intersectRayTriangle_2sided(p, up, c, &t, nullptr)) continue;
            // A face at exactly the height of p does not count, nor does one 10000 or more above
            // it.
            if (!(t > 0.0f && t < best)) continue;
            best = t;
            bestMesh = mesh;
            normal = faceNormal(c);
            // Lets coarseReject drop higher faces before the ray test: with p.z = 5 and t = 3 the
            // top falls to 8, and a face wholly above 8 is skipped.
            column.max.z = p.z + t;
        }
        return false;
    });
    if (bestMesh == nullptr) return 0;
    out->groundType = groundOf(bestMesh);
    out->normal = normal;
    out->time = best;
    return normal.z < 0.0f ? 1 : -1;
}

namespace {

// The tree's walk takes a plain function and a context pointer, so this carries the section and
// the list through it and turns each index into a mesh. It need only live as long as the walk.
struct MeshSink {
    const CollisionSectionResource* section;
    bent::StackArray<const CollisionMesh*>* out;

    static void add(void* context, unsigned index) {
        MeshSink* sink = static_cast<MeshSink*>(context);
        sink->out->append(sink->section->getMesh(index));
    }
};

}  // namespace

// Replaces the contents of out with pointers into the section, in walk order. No class mask
// applies, and the meshes' faces are not tested.
unsigned CollisionSectionResource::getMeshes(const bent::BoundingBox& box,
                                             bent::StackArray<const CollisionMesh*>& out) const {
    out.clear();
    MeshSink sink{this, &out};
    getTree()->walk(box, &MeshSink::add, &sink);
    return out.size();
}

unsigned CollisionSectionResource::getMeshes(const bent::OrientedBoundingBox& box,
                                             bent::StackArray<const CollisionMesh*>& out) const {
    out.clear();
    MeshSink sink{this, &out};
    getTree()->walk(box, &MeshSink::add, &sink);
    return out.size();
}

namespace {

// Walks of the box tree recurse: a deeper path is refused at load.
constexpr unsigned kMaxTreeDepth = 1024;

// One buffer for all messages: a returned text holds only until the next fault is formatted, and
// anything past 199 characters is cut off.
char s_fault[200];

// The attribute lets the compiler check the arguments against the format string.
const char* fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_fault, sizeof s_fault, format, args);
    va_end(args);
    return s_fault;
}

// Offsets are from the section's start, in 64 bits so that no sum wraps.
class SectionBounds {
public:
    SectionBounds(const void* data, size_t size)
        : base_(static_cast<const uint8_t*>(data)), size_(static_cast<int64_t>(size)) {}

    const uint8_t* at(int64_t offset) const { return base_ + offset; }
    // The target of the self-relative pointer at field; false for null.
    bool target(int64_t field, int64_t* out) const {
        // The field itself must already be known to lie inside. The stored value counts from the
        // field, so 24 at offset 8 means 32; the target is not checked here and needs a call to
        // inside.
        int32_t raw = bent::loadBES32(base_ + field);
        if (raw == bent::kSelfRelNull) return false;
        *out = field + raw;
        return true;
    }
    bool inside(int64_t offset, int64_t length) const {
        // Subtracting instead of adding offset and length avoids overflow. Length 0 at the very
        // end passes: offset 100 in a section of 100 bytes.
        return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
    }

private:
    const uint8_t* base_;
    int64_t size_;
};

// Checks one mesh that a leaf names, in the order its data is reached: record, face array, then
// the vertices and bounds codes of each face.
const char* meshFault(const SectionBounds& b, bool hasMeshes, int64_t meshes, unsigned index) {
    if (!hasMeshes) return fault("the tree names mesh %u but there is no mesh array", index);
    int64_t rec = meshes + int64_t{CollisionMesh::kSize} * index;
    if (!b.inside(rec, CollisionMesh::kSize))
        return fault("mesh %u lies outside the section", index);
    int32_t count = bent::loadBES32(b.at(rec + 36));
    // No face is read of a mesh that counts none.
    if (count <= 0) return nullptr;
    int64_t faces, vertices;
    if (!b.target(rec + 40, &faces) || !b.inside(faces, int64_t{CollisionFace::kSize} * count))
        return fault("the %d faces of mesh %u run outside the section", count, index);
    bool hasVertices = b.target(rec + 32, &vertices);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* face = b.at(faces + int64_t{CollisionFace::kSize} * i);
        for (int c = 0; c < 3; ++c) {
            // No vertex count is consulted, so each corner's index is tested by the 12 bytes it
            // leads to. Corners are single bytes, so the last possible vertex, 255, ends 3072
            // bytes into the array.
            if (!hasVertices || !b.inside(vertices + 12 * int64_t{face[c]}, 12))
                return fault("face %d of mesh %u names vertex %u outside the section", i, index,
                             face[c]);
        }
        unsigned codes = bent::loadBE16(face + 4);
        // Where the six two-bit codes sit in the word. Each picks one of three corners, so a 3
        // would make boundingBox read past its corner array; the word 0x0300 is refused at shift
        // 8.
        static const int shift[6] = {8, 10, 12, 14, 0, 2};
        for (int k = 0; k < 6; ++k) {
            if (((codes >> shift[k]) & 3) == 3)
                return fault("face %d of mesh %u has a bounds code naming corner 3", i, index);
        }
    }
    return nullptr;
}

}  // namespace

const char* CollisionSectionResource::findFault(const void* data, size_t size) {
    if (size < kHeaderSize) return fault("%u bytes are too few for the header", unsigned(size));
    SectionBounds b(data, size);
    int64_t meshes = 0, tree = 0;
    bool hasMeshes = b.target(4, &meshes);
    // Only the start is tested, with length 0; each mesh record is checked when a leaf names it.
    if (hasMeshes && !b.inside(meshes, 0)) return fault("the mesh array lies outside the section");
    if (!b.target(8, &tree) || !b.inside(tree, 4))
        return fault("the box tree lies outside the section");
    uint32_t count = bent::loadBE32(b.at(tree));
    // The product is taken in 64 bits, so even the largest 32-bit count cannot wrap.
    if (!b.inside(tree + 4, int64_t{AABBTreeNode::kSize} * count))
        return fault("the %u tree nodes run outside the section", count);
    if (count == 0) return nullptr;

    // Every node must be reached once, from the root, by a path the walks
    // can recurse along: no loops, no shared subtrees.
    std::vector<uint8_t> reached(count, 0);
    // Child indices have 16 bits, so this has a slot for every possible mesh, and one named by
    // several leaves is checked once.
    std::vector<uint8_t> meshChecked(0x10000, 0);
    struct Visit {
        uint32_t node;
        uint32_t depth;
    };
    // An explicit stack keeps the check itself from recursing, however deep the data goes.
    std::vector<Visit> pending{{0, 1}};
    while (!pending.empty()) {
        Visit v = pending.back();
        pending.pop_back();
        // Stops loops and shared subtrees alike: a child index of 0 leads back to the root, which
        // is already marked. It also bounds the work by the node count.
        if (reached[v.node]) return fault("tree node %u is reached twice", v.node);
        reached[v.node] = 1;
        // The root has depth 1, so a path of 1024 nodes passes and the 1025th is refused.
        if (v.depth > kMaxTreeDepth)
            return fault("the tree is deeper than %u nodes", kMaxTreeDepth);
        const AABBTreeNode* node = reinterpret_cast<const AABBTreeNode*>(
            b.at(tree + 4 + int64_t{AABBTreeNode::kSize} * v.node));
        // Only children that some walk can read for these flags are checked; an unused slot may
        // hold any value.
        unsigned uses = AABBTree::childUses(node->getFlags());
        for (int k = 0; k < 2; ++k) {
            unsigned child = node->getChild(k);
            if (uses & (k == 0 ? AABBTree::kInner0 : AABBTree::kInner1)) {
                // Must come before the push, since the node number later indexes reached and the
                // node array.
                if (child >= count)
                    return fault("tree node %u names node %u of %u", v.node, child, count);
                pending.push_back({child, v.depth + 1});
            }
            if ((uses & (k == 0 ? AABBTree::kLeaf0 : AABBTree::kLeaf1)) && !meshChecked[child]) {
                if (const char* why = meshFault(b, hasMeshes, meshes, child)) return why;
                meshChecked[child] = 1;
            }
        }
    }
    return nullptr;
}

void CollisionSectionResource::validate(const void* data, size_t size) {
    // For callers that cannot go on with a bad section; findFault itself just returns the text.
    if (const char* why = findFault(data, size)) bent::die("Bad collision section: %s.", why);
}

}  // namespace twig
