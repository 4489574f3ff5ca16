/*
 * Builds small meshes with the test writers, then either damages them and expects the load checks
 * to refuse them, or draws them and looks at the outcome. The outcome is read from pixels, the GX
 * call log, the shadowed GX state and the bytes left in the geometry buffer. Plain, display list
 * and skinned meshes are all covered, the latter two drawn through RenderParams. The skin kernel,
 * the bone palette, the reflection matrices and the call log are global, so a test sets what it
 * depends on before drawing and clears the log just before the calls it counts.
 */
#include <gtest/gtest.h>

#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/ReflectionVectors.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/rancid/skinning/Skinning.h"
#include "elem/resdata/GameCubeDisplayList.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/RenderMeshResource.h"
#include "elem/resdata/SkHeader.h"
#include "rancid/DrawSupport.h"

using namespace rancid;
using namespace rancidtest;

namespace {

// One stage passes the vertex colour through unchanged. Depth testing and culling are off, so
// neither the winding of a mesh nor what was drawn before can hide it, and a probed pixel shows
// the colour given to the vertices.
void vertexColourShader() {
    static PixelShader ps;
    // The object is static so that it outlives this call and is still there for the draws that
    // follow; assigning a fresh one drops the settings of the test before.
    ps = PixelShader();
    ps.alphaFunc = 0;
    ps.flags = PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL;
    oneStage(ps, ARG_DIFFUSE, OP_SELECT_ARG1, ARG_ZERO);
    ps.setShader(false);
}

// Checks nothing: the bytes must be a well formed render mesh, and b has to live as long as the
// result is used.
const twig::MeshPrimitive* renderMeshPrimitive(const ArenaBytes& b) {
    return reinterpret_cast<const twig::RenderMeshResource*>(b.data())->getPrimitive();
}

TEST(Primitives, EveryPrimitiveTypeDraws) {
    DrawFrame frame;
    vertexColourShader();
    // Types 0 and 1 both come out as points. The strip names the corners 0, 1, 3, 2 because a
    // strip zigzags across the quad, while the fan goes round it as 0, 1, 2, 3.
    struct Case {
        uint32_t prim;
        GXPrimitive gx;
        std::vector<uint16_t> idx;
    } cases[] = {
        {0, GX_POINTS, {0, 1}},
        {1, GX_POINTS, {0, 1}},
        {2, GX_LINES, {0, 1}},
        {3, GX_LINESTRIP, {0, 1, 2}},
        {4, GX_TRIANGLES, {0, 1, 2}},
        {5, GX_TRIANGLESTRIP, {0, 1, 3, 2}},
        {6, GX_TRIANGLEFAN, {0, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.prim);
        // The search below keeps the last GXBegin in the log, so calls from the previous case must
        // be gone or a draw that sent nothing would pass.
        gx::clearCallLog();
        VertexMesh(quad(100, 100, 200, 200, -1, 255, 0, 0), k.idx, k.prim).draw(false);
        int n;
        const gx::CallRecord* log = gx::callLog(&n);
        const gx::CallRecord* begin = nullptr;
        for (int i = 0; i < n; ++i)
            if (std::strcmp(log[i].name, "GXBegin") == 0) begin = &log[i];
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->args[0], uint32_t(k.gx));
        // Argument 2 of GXBegin is the vertex count: one vertex is sent per index, not per vertex
        // of the mesh.
        EXPECT_EQ(begin->args[2], k.idx.size());
    }
    // Indexed and immediate quads fill the same pixels.
    for (bool immediate : {false, true}) {
        // Without this clear the second pass would find the pixels of the first and pass even if
        // it drew nothing.
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        VertexMesh(quad(100, 100, 200, 200, -1, 10, 200, 30), quadIndices()).draw(immediate);
        // Row 330 is world y 150. Columns 99 and 201 lie just outside the quad's 100..200.
        EXPECT_EQ(gx::efbColor(150, 330), rgb(10, 200, 30));
        EXPECT_EQ(gx::efbColor(99, 330), rgb(0, 0, 0));
        EXPECT_EQ(gx::efbColor(201, 330), rgb(0, 0, 0));
    }
}

TEST(Primitives, OtherVertexTypesSetUpAndDrawNothing) {
    DrawFrame frame;
    vertexColourShader();
    static const uint8_t vertices[96] = {};
    // A triangle over two vertices with valid indices, so the vertex type is the only reason to
    // draw nothing.
    static const uint16_t idx[3] = {0, 1, 0};
    for (twig::VertexType t : {twig::VERTEX_SKIN_POINT, twig::VERTEX_PARTICLE}) {
        gx::clearCallLog();
        renderPrimitive(3, idx, 2, vertices, t, twig::PRIM_TRIANGLES, false);
        EXPECT_EQ(gx::countCalls("GXBegin"), 0);
    }
    // Type 5 gets format 0, whereas type 4 has the format of its own number.
    EXPECT_EQ(rancid_internals::formatOfVertexType(5), GX_VTXFMT0);
    EXPECT_EQ(rancid_internals::formatOfVertexType(4), GX_VTXFMT4);
}

// A render mesh from the writer in every array format, drawn and probed.
TEST(DisplayLists, WrittenMeshesDrawInEveryFormat) {
    DrawFrame frame;
    vertexColourShader();
    // The last case repeats the first on purpose: all of them use GX_VTXFMT0, so floats must set
    // the type and fraction bits back after the fixed point cases.
    struct Case {
        unsigned pos, uv0, uv1;
        GXCompType posType;
        uint8_t frac;
    } cases[] = {
        {0, 0, 0, GX_F32, 0}, {1, 1, 0, GX_S16, 10}, {2, 0, 1, GX_S8, 10}, {0, 0, 0, GX_F32, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pos);
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        reswrite::DisplayListMeshDesc d;
        d.posFormat = k.pos;
        d.uvFormat[0] = k.uv0;
        d.uvFormat[1] = k.uv1;
        // Signed bytes with 10 fraction bits reach 0.125: small geometry
        // around a local offset.
        d.offset[0] = 150.5f, d.offset[1] = 149.5f, d.offset[2] = -1;
        // A signed byte reaches 127 / 1024 = 0.124, so 0.1 (about 102 steps) fits. In 16 bits, 20
        // units are 20480 steps, below 32767. Even the tiny quad covers the sample at (150.5,
        // 149.5), the centre of pixel (150, 330).
        float h = k.pos == 2 ? 0.1f : 20.0f;
        std::vector<reswrite::MeshVertex> vs =
            quad(150.5f - h, 149.5f - h, 150.5f + h, 149.5f + h, -1, 90, 180, 45);
        ArenaBytes mesh(reswrite::makeRenderMesh(vs, quadIndices(), d).bytes);
        ASSERT_EQ(twig::RenderMeshResource::findFault(mesh.data(), mesh.size()), nullptr);
        RenderParams p = {RenderParams::DISPLAY_LIST, renderMeshPrimitive(mesh)};
        renderPrimitive(p);
        EXPECT_EQ(GXShadow::sm_vtxAttrFmt[GX_VTXFMT0][GX_VA_POS].type, uint32_t(k.posType));
        EXPECT_EQ(GXShadow::sm_vtxAttrFmt[GX_VTXFMT0][GX_VA_POS].frac, k.frac);
        EXPECT_EQ(gx::efbColor(150, 330), rgb(90, 180, 45));
        // With h = 20 the quad starts at x 130.5, so column 120 has to stay black.
        if (k.pos != 2) {
            EXPECT_EQ(gx::efbColor(120, 330), rgb(0, 0, 0));
        }
    }
}

twig::MeshPrimitive* mutableRecord(const ArenaBytes& b) {
    // Points into the bytes of b, so writes through it change the mesh itself.
    return reinterpret_cast<twig::MeshPrimitive*>(b.data() + reswrite::kRenderMeshPrimitive);
}

TEST(MeshLoadChecks, DamagedRenderMeshesAreRefused) {
    reswrite::DisplayListMeshDesc d;
    std::vector<uint8_t> good =
        reswrite::makeRenderMesh(quad(0, 0, 1, 1, -1, 1, 2, 3), quadIndices(), d).bytes;
    // Each function breaks one thing, through pointers to the mesh, its display list and its
    // vertex header. In the list, byte 0 is the NOP, byte 1 the draw command and bytes 2 and 3 the
    // big-endian vertex count, 6 for this quad. Setting byte 2 to 0x40 claims 16390 vertices;
    // setting byte 3 to 5 leaves the sixth vertex's bytes behind the command, where another
    // command would be read. The mesh has 4 vertices, so index 4 is the first one out of range.
    struct Case {
        const char* what;
        void (*damage)(uint8_t* mesh, uint8_t* list, uint8_t* header);
    } cases[] = {
        {"primitive type 7", [](uint8_t* m, uint8_t*, uint8_t*) { bent::storeBE32(m + 4, 7); }},
        {"vertex type 9", [](uint8_t* m, uint8_t*, uint8_t*) { bent::storeBE32(m + 20, 9); }},
        {"command of another primitive", [](uint8_t*, uint8_t* l, uint8_t*) { l[1] = 0x98; }},
        {"no NOP first", [](uint8_t*, uint8_t* l, uint8_t*) { l[0] = 0x48; }},
        {"more vertices than the list", [](uint8_t*, uint8_t* l, uint8_t*) { l[2] = 0x40; }},
        {"position format 3", [](uint8_t*, uint8_t*, uint8_t* h) { h[20] = 3; }},
        {"coordinate format 2", [](uint8_t*, uint8_t*, uint8_t* h) { h[22] = 2; }},
        {"index past its array", [](uint8_t*, uint8_t* l, uint8_t*) { l[4 + 10 + 3] = 4; }},
        {"a second command", [](uint8_t*, uint8_t* l, uint8_t*) { l[3] = 5; }},
        {"list outside", [](uint8_t* m, uint8_t*, uint8_t*) { bent::storeBE32(m + 8, 0x1000); }},
        {"header outside", [](uint8_t* m, uint8_t*, uint8_t*) { bent::storeBE32(m + 24, 1); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh copy for each case, so that no damage carries over to the next.
        ArenaBytes b(good);
        uint8_t* m = b.data();
        const twig::MeshPrimitive* p = mutableRecord(b);
        // The list and header are looked up before the damage, since some cases overwrite the
        // offsets that lead to them.
        uint8_t* list = const_cast<uint8_t*>(static_cast<const uint8_t*>(p->getDisplayList()));
        uint8_t* header = const_cast<uint8_t*>(static_cast<const uint8_t*>(p->getVertices()));
        // The intact copy must pass first; only then does the refusal below come from the damage.
        EXPECT_EQ(twig::RenderMeshResource::findFault(m, b.size()), nullptr);
        k.damage(m, list, header);
        EXPECT_NE(twig::RenderMeshResource::findFault(m, b.size()), nullptr);
    }
    // Vertex primitives: every index below the vertex count, at most 65,535.
    ArenaBytes v(reswrite::makeVertexMesh(quad(0, 0, 1, 1, -1, 1, 2, 3), quadIndices(), 4).bytes);
    EXPECT_EQ(twig::MeshPrimitive::findFault(v.data(), twig::MeshPrimitive::KIND_VERTICES, v.data(),
                                             v.size()),
              nullptr);
    const uint8_t* idx =
        static_cast<const uint8_t*>(reinterpret_cast<twig::MeshPrimitive*>(v.data())->getIndices());
    // Byte 4 is the third 16-bit index. The mesh has vertices 0 to 3, so 4 is the smallest value
    // that must fail.
    bent::storeBE16(const_cast<uint8_t*>(idx) + 4, 4);
    EXPECT_STREQ(twig::MeshPrimitive::findFault(v.data(), twig::MeshPrimitive::KIND_VERTICES,
                                                v.data(), v.size()),
                 "index past the vertex count");
    bent::storeBE32(v.data() + 4, 70000);
    EXPECT_NE(twig::MeshPrimitive::findFault(v.data(), twig::MeshPrimitive::KIND_VERTICES, v.data(),
                                             v.size()),
              nullptr);
}

TEST(MeshLoadChecks, MaterialWords) {
    // All other bytes stay zero, so the verdict hangs on the one word written. At 0x44 both 8 and
    // 500 pass but 9 does not, so the check is a set of accepted values and not an upper limit;
    // 0x54 behaves alike with 10, 500 and 7. At 0x5C, 4 passes and 5 fails.
    struct Case {
        size_t at;
        uint32_t word;
        bool sound;
    } cases[] = {
        {0x44, 8, true},
        {0x44, 500, true},
        {0x44, 9, false},
        {0x54, 10, true},
        {0x54, 500, true},
        {0x54, 7, false},
        {0x58, 0xBF800000u /* -1 */, false},
        {0x58, 0x7FC00000u /* NaN */, false},
        {0x5C, 5, false},
        {0x5C, 4, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.at << " " << k.word);
        std::vector<uint8_t> m(twig::GameShaderResource::kSize, 0);
        bent::storeBE32(m.data() + k.at, k.word);
        EXPECT_EQ(twig::GameShaderResource::findFault(m.data(), m.size()) == nullptr, k.sound);
    }
    std::vector<uint8_t> water(twig::GameShaderResource::kSize, 0);
    // The same zero bytes pass for the default kind, as the cases above show; only the water kind
    // looks at the wavelength, and 0 is refused.
    bent::storeBE32(water.data() + 4, twig::GameShaderResource::KIND_WATER);
    EXPECT_STREQ(twig::GameShaderResource::findFault(water.data(), water.size()),
                 "water wavelength 0 or not finite");
}

// The position array the last GXSetArray of the frame's log named.
const uint8_t* positionArraySet() {
    // Null when the log holds no such call. Later calls replace earlier ones, so clear the log
    // before the draw in question.
    int n;
    const gx::CallRecord* log = gx::callLog(&n);
    const uint8_t* out = nullptr;
    for (int i = 0; i < n; ++i)
        if (std::strcmp(log[i].name, "GXSetArray") == 0 && log[i].args[0] == GX_VA_POS)
            out = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(log[i].args[1]));
    return out;
}

// A kernel for the tests: one-bone groups through translations by bone
// index (bone b moves x by b units).
void translateKernel(const rancid_internals::SkinJob& job) {
    // Positions are fixed point: with 8 fraction bits one unit is 256 steps, and bone 100 adds
    // 25600 to x. The sum must stay within 16 bits, so x has to end below 128 units.
    float scale = float(1 << job.fractionBits);
    for (int g = 0; g < job.oneBoneCount; ++g) {
        const rancid_internals::SkinOneBone& r = job.oneBone[g];
        for (int v = 0; v < r.count; ++v) {
            // A vertex is six big-endian 16-bit values, 12 bytes. Only the first, x, is moved; the
            // other five are copied, because the destination is a separate buffer and would
            // otherwise lack them.
            for (int c = 0; c < 6; ++c) {
                int16_t x = bent::loadBES16(r.source + 12 * v + 2 * c);
                if (c == 0) x = static_cast<int16_t>(x + r.bone * scale);
                bent::storeBE16(r.destination + 12 * v + 2 * c, static_cast<uint16_t>(x));
            }
        }
    }
}

TEST(FastSkinning, SkinnedMeshDrawsFromTheGeometryBuffer) {
    DrawFrame frame;
    vertexColourShader();
    // Positions of a 16-unit quad at the origin; bone 100 moves it to x 100.
    std::vector<reswrite::MeshVertex> vs = quad(0, 100, 16, 116, -1, 0, 0, 0);
    // One group of 4 vertices, all on bone 100, with 8 fraction bits.
    ArenaBytes mesh(reswrite::makeSkinnedMesh(vs, quadIndices(), {{100, 0, 4}}, 8).bytes);
    ASSERT_EQ(twig::MeshPrimitive::findFault(mesh.data(), twig::MeshPrimitive::KIND_FAST_SKIN,
                                             mesh.data(), mesh.size()),
              nullptr);
    // A body with fewer palette entries than the bone index is refused.
    EXPECT_STREQ(twig::MeshPrimitive::findFault(mesh.data(), twig::MeshPrimitive::KIND_FAST_SKIN,
                                                mesh.data(), mesh.size(), 50),
                 "skin bone index past the palette");
    RenderParams p = {RenderParams::FAST_SKIN,
                      reinterpret_cast<const twig::MeshPrimitive*>(mesh.data())};
    // The background is blue because the mesh's vertices are given as black: a drawn pixel only
    // has to differ from it.
    clearViewport(bent::Color4f(0, 0, 1, 1), CLEAR_ALL);
    // The kernel is a global pointer, so it is cleared here in case an earlier test left one
    // installed.
    rancid_internals::setSkinKernel(nullptr);
    renderPrimitive(p);
    EXPECT_EQ(gx::efbColor(108, 372), rgb(0, 0, 255));  // no kernel: nothing drawn
    rancid_internals::setSkinKernel(translateKernel);
    // Taken before the draw, because the buffer is shared and only the growth belongs to this
    // mesh.
    uint32_t before = rancid_internals::geometryBufferUsed();
    gx::clearCallLog();
    renderPrimitive(p);
    rancid_internals::setSkinKernel(nullptr);
    // Drawn where the bone moved it, not where the mesh lies.
    EXPECT_NE(gx::efbColor(108, 372), rgb(0, 0, 255));
    // Pixel (8, 372) is world (8, 108), inside the quad as stored. It must stay blue, or the list
    // was drawn from the unskinned positions.
    EXPECT_EQ(gx::efbColor(8, 372), rgb(0, 0, 255));
    // The kernel's output is what the list draws from.
    EXPECT_EQ(gx::countCalls("GXCallDisplayList"), 1);
    const uint8_t* out = positionArraySet();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(bent::loadBES16(out), 100 * 256);                       // vertex 0 moved by bone 100
    EXPECT_EQ(bent::loadBES16(out + 12), 116 * 256);                  // vertex 1
    // Four vertices of 12 bytes make 48, and the buffer hands out multiples of 32, hence 64.
    EXPECT_EQ(rancid_internals::geometryBufferUsed() - before, 64u);  // 4 x 12 rounded to 32s
}

TEST(FastSkinning, SkinHeaderChecks) {
    std::vector<reswrite::MeshVertex> vs = quad(0, 0, 1, 1, -1, 0, 0, 0);
    // For rows with word set, at is a byte offset from the header and value a 32-bit word. For the
    // others at is just a selector, 0 to 3, for the field of the one-bone group that the branches
    // below change.
    struct Case {
        const char* what;
        size_t at;  // from the header
        uint32_t value;
        bool word;
    } cases[] = {
        {"bone 128", 0, 128, false},
        {"no vertices", 1, 0, false},
        {"start past the block", 2, 40, false},
        {"no block, with a start", 3, 12, false},
        {"acc offset past", 0x18, 1000, true},
        {"200 groups", 0x00, 200, true},
        {"vertex count 0", 0x24, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ArenaBytes mesh(reswrite::makeSkinnedMesh(vs, quadIndices(), {{3, 0, 4}}, 8).bytes);
        const twig::MeshPrimitive* p = reinterpret_cast<const twig::MeshPrimitive*>(mesh.data());
        uint8_t* h = const_cast<uint8_t*>(static_cast<const uint8_t*>(p->getVertices()));
        // The group is reached through the header while it is still intact, as some cases change
        // the header's own counts and offsets.
        uint8_t* g =
            const_cast<uint8_t*>(reinterpret_cast<const twig::SkHeader*>(h)->getOneBoneGroups());
        // The palette limit is 128 entries, so bone 127 would be the last valid one and the case
        // with 128 just misses.
        ASSERT_EQ(twig::SkHeader::findFault(h, mesh.data(), mesh.size(), 128), nullptr);
        if (k.word) {
            bent::storeBE32(h + k.at, k.value);
            // The accumulated groups' offset matters only when there is such a group, so the count
            // is raised to 1 along with the bad offset.
            if (k.at == 0x18) bent::storeBE32(h + 0x10, 1);  // one accumulated group
        } else if (k.at == 0) {
            bent::storeBE16(g + 2, static_cast<uint16_t>(k.value));
        } else if (k.at == 1) {
            bent::storeBE16(g + 6, 0);
        } else if (k.at == 3) {
            // A start within a block makes no sense without a block, so the reference is set to
            // none first and the start after it.
            bent::storeBE32(g + 8, 1);  // the group's block reference: none
            g[15] = static_cast<uint8_t>(k.value);
        } else {
            g[15] = static_cast<uint8_t>(k.value);
        }
        EXPECT_NE(twig::SkHeader::findFault(h, mesh.data(), mesh.size(), 128), nullptr);
    }
}

TEST(ReflectionCoordinates, DisplayListsReserveForAnEvenCount) {
    DrawFrame frame;
    // Odd counts are rounded up to even, 7 to 8 and 9 to 10, before the 32-byte rounding. The
    // sizes fit 8 bytes a vertex: 8 x 8 = 64, and 10 x 8 = 80, which becomes 96.
    struct Case {
        size_t vertices;
        uint32_t reserved;
    } cases[] = {{7, 64}, {9, 96}};
    for (const Case& k : cases) {
        std::vector<reswrite::MeshVertex> vs;
        std::vector<uint16_t> idx;
        for (size_t i = 0; i < k.vertices; ++i) {
            vs.push_back(vtx(float(i), 0, -1, 1, 1, 1));
            idx.push_back(static_cast<uint16_t>(i));
        }
        reswrite::DisplayListMeshDesc d;
        // Points accept any number of vertices, whereas 7 or 9 would not divide into what every
        // other type needs.
        d.primType = 0;
        ArenaBytes mesh(reswrite::makeRenderMesh(vs, idx, d).bytes);
        const twig::MeshPrimitive* p = renderMeshPrimitive(mesh);
        // A global switch: set before the call and put back to 0 once the size has been read.
        rancid_internals::g_calcReflectionVector = 1;
        uint32_t before = rancid_internals::geometryBufferUsed();
        ASSERT_TRUE(rancid_internals::calculateReflectionVectorsDP(
            static_cast<const twig::GameCubeDisplayList*>(p->getVertices()), p->getDisplayList(),
            p->getDisplayListSize(), 0));
        EXPECT_EQ(rancid_internals::geometryBufferUsed() - before, k.reserved);
        rancid_internals::g_calcReflectionVector = 0;
    }
}

TEST(ReflectionCoordinates, WaterVertexWithoutAlpha) {
    DrawFrame frame;
    // The last argument is the alpha, 0 for all three vertices. The first one, at (100, 100, -5),
    // is the one checked below.
    std::vector<reswrite::MeshVertex> vs = {vtx(100, 100, -5, 0, 0, 0, 0),
                                            vtx(110, 100, -5, 0, 0, 0, 0),
                                            vtx(100, 110, -5, 0, 0, 0, 0)};
    reswrite::DisplayListMeshDesc d;
    ArenaBytes mesh(reswrite::makeRenderMesh(vs, {0, 1, 2}, d).bytes);
    const twig::MeshPrimitive* p = renderMeshPrimitive(mesh);
    using namespace rancid_internals;
    g_reflectionMatrix = bent::Mat4f::identity;
    g_reflectionMatrix.m[0][2] = 0.5f;  // Fresnel factor R[2]
    // If alpha 0 did not cancel this term, the normal would tilt and the alpha byte worked out
    // below would no longer be 247.
    g_reflectionMatrix.m[3][0] = 3.0f;  // a wave that alpha 0 switches off
    g_refractionMatrix = bent::Mat4f::identity;
    g_refractionMatrix.m[0][1] = 1.0f;
    g_refractionMatrix.m[2][1] = 5.0f;  // pushes v past its limit
    g_refractionColor = bent::Color4f(0.2f, 0.4f, 0.6f, 1);
    ASSERT_TRUE(calculateWaterRefractionReflectionVectorsDP(
        static_cast<const twig::GameCubeDisplayList*>(p->getVertices()), p->getDisplayList(),
        p->getDisplayListSize(), 0));
    const uint8_t* col = static_cast<const uint8_t*>(dynamicColorBuffer);
    // The view runs along -z onto the unperturbed normal (0, 0, 1): worked
    // out by hand, |(100, 100, -5)| = sqrt(20025) = 141.5097, so the view's
    // z is 0.035333; the factor 1 - 0.5 * 0.035333 = 0.982333, squared
    // 0.964979; a colour byte is the floor of 256 times it, 247.03: 247.
    EXPECT_EQ(col[0], 255);
    // The colour bytes come out white and not as the refraction colour set above, which would give
    // about 51, 102 and 153.
    EXPECT_EQ(col[1], 255);
    EXPECT_EQ(col[2], 255);
    EXPECT_EQ(col[3], 247);
    const uint8_t* tc0 = static_cast<const uint8_t*>(dynamicTexCoordBuffer[0]);
    // The second float is v of the first vertex. The matrix pushes it far beyond the limit, so
    // exactly the limit is expected: 239 / 256 = 0.93359375.
    EXPECT_EQ(bent::loadBEF32(tc0 + 4), 0.93359375f);
}

// The back end's own kernel, through the body's palette: bone 100 moves
// the quad to x 100, as the test kernel above does by hand.
TEST(FastSkinning, TheSkinningKernelSkinsThePrimitivesJobs) {
    DrawFrame frame;
    vertexColourShader();
    // Replaces the kernel pointer that the earlier test left null; without a kernel the draw would
    // be skipped and no position array set.
    installSkinKernel();
    std::vector<reswrite::MeshVertex> vs = quad(0, 100, 16, 116, -1, 0, 0, 0);
    ArenaBytes mesh(reswrite::makeSkinnedMesh(vs, quadIndices(), {{100, 0, 4}}, 8).bytes);
    bent::Mat4f move = bent::Mat4f::identity;
    move.setTranslation(bent::Vec3f(100.0f, 0.0f, 0.0f));
    // Bone 100 is the highest index used, so the palette needs 101 entries. They are set between
    // begin and end, and all of it has to be done before the draw that reads them.
    beginSkinMatrices(101);
    // The mesh uses bone 100 alone; the identities fill the rest of the palette so that no entry
    // is left unset.
    for (int b = 0; b < 100; ++b) setSkinMatrix(b, bent::Mat4f::identity);
    setSkinMatrix(100, move);
    endSkinMatrices();
    RenderParams p = {RenderParams::FAST_SKIN,
                      reinterpret_cast<const twig::MeshPrimitive*>(mesh.data())};
    gx::clearCallLog();
    renderPrimitive(p);
    const uint8_t* out = positionArraySet();
    ASSERT_NE(out, nullptr);
    // The same results as with the hand-written kernel: x 0 becomes 100 and x 16 becomes 116, each
    // times 256 for the 8 fraction bits.
    EXPECT_EQ(bent::loadBES16(out), 100 * 256);
    EXPECT_EQ(bent::loadBES16(out + 12), 116 * 256);
}

}  // namespace
