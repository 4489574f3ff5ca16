// Collision sections from files: the load-time check, then, on what it
// accepts, queries that must stay inside the section.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "reswrite/CollisionWriter.h"

namespace {

using bent::BoundingBox;
using bent::Vec3f;

// Carries the pointer and length through the single void* that runCatchingDie hands to its
// callback.
struct Input {
    const void* data;
    size_t size;
};

// A callback for runCatchingDie: a rejected section ends in the die handler, which throws, so the
// rejection shows up as a false return there and not as a value here.
void validate(void* context) {
    const Input* in = static_cast<const Input*>(context);
    twig::CollisionSectionResource::validate(in->data, in->size);
}

// Runs only on sections the check accepted. The results are never compared, since the test is that
// no query reads outside the section or dies.
void query(const twig::CollisionSectionResource* s) {
    const unsigned all = 0xffffffffu;
    twig::TwigCollisionResult r;
    s->collideMovingSphere(Vec3f(-20, -20, 5), Vec3f(20, 20, -5), 1.5f, bent::DualMat4f::identity,
                           &r, all);
    s->collideSegment(Vec3f(-50, 3, 40), Vec3f(50, -3, -40), &r, all);
    BoundingBox box(Vec3f(-5, -5, -5), Vec3f(5, 5, 5));
    s->collideBox(box, bent::DualMat4f::identity, &r, all);
    // The flags live in the result object that the queries share, so 0x2 holds for the next box
    // and sphere queries until it is set back to 0.
    r.queryFlags = 0x2;
    s->collideBox(box, &r, all);
    s->collideSphere(Vec3f(1, 2, 0), 4.0f, &r, all);
    r.queryFlags = 0;
    s->collideBox(BoundingBox(Vec3f(-40000, -1e9f, -1e9f), Vec3f(40000, 1e9f, 1e9f)), &r, all);
    s->containsPoint(Vec3f(0.5f, 0.5f, -3), &r, all);
    bent::StackArray<const twig::CollisionMesh*> meshes;
    s->getMeshes(box, meshes);
    s->getMeshes(bent::OrientedBoundingBox(box.min, box.max), meshes);
    BoundingBox extents;
    s->getExtents(&extents);
}

// Makes a grid of (n+1)² vertices and 2n² triangles: n = 4 gives 25 and 32. Face indices are
// single bytes, so n must not exceed 15, which makes exactly 256 vertices.
reswrite::CollisionMeshDesc patch(uint32_t classBits, float x, float y, float z, int n) {
    reswrite::CollisionMeshDesc m;
    m.classBits = classBits;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.vertices.push_back(Vec3f(x + i, y + j, z + 0.3f * ((i * 7 + j * 3) % 5)));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The corners of one cell: with n = 4, j = 1 and i = 2 they are a = 7, b = 8, c = 12,
            // d = 13, giving the triangles 7-8-13 and 7-13-12.
            uint8_t a = static_cast<uint8_t>(j * (n + 1) + i), b = static_cast<uint8_t>(a + 1);
            uint8_t c = static_cast<uint8_t>(a + n + 1), d = static_cast<uint8_t>(c + 1);
            m.faces.push_back({{a, b, d}, static_cast<uint8_t>((i & 3) << 4)});
            m.faces.push_back({{a, d, c}, 0});
        }
    return m;
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    static std::vector<char> scratch(0x10000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    // Loaded resources are 32-byte aligned.
    void* copy = std::aligned_alloc(32, (size + 32) & ~size_t{31});
    if (size > 0) std::memcpy(copy, data, size);
    Input in{copy, size};
    const char* fault = twig::CollisionSectionResource::findFault(copy, size);
    // This catch is nested in the one of LLVMFuzzerTestOneInput. It stops the unwinding here, so a
    // rejected section still reaches the comparison and the free below.
    bool accepted = runCatchingDie(validate, &in);
    // The check has two forms, one that returns the fault and one that dies of it, and they must
    // agree on every input.
    if (accepted != (fault == nullptr)) std::abort();
    if (accepted) query(twig::CollisionSectionResource::at(copy));
    std::free(copy);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    std::vector<std::vector<reswrite::CollisionMeshDesc>> sections = {
        {patch(0x1, -5, -5, 0, 4)},
        {patch(0x1, -5, -5, 0, 3), patch(0x2, 0, 0, -2, 2), patch(0x4, -20, 10, 4, 5)},
        {},
    };
    std::vector<reswrite::CollisionMeshDesc> many;
    // Twelve patches two units wide, starting at x = -30, -25 and so on up to 25, so neighbours
    // are three units apart. Their class bits cycle through 1, 2 and 4.
    for (int i = 0; i < 12; ++i) many.push_back(patch(1u << (i % 3), -30.0f + 5 * i, -3, 0, 2));
    sections.push_back(many);
    for (const auto& meshes : sections) {
        reswrite::Blob b = reswrite::makeCollisionSection(meshes);
        out.push_back(b.bytes);
    }
}
