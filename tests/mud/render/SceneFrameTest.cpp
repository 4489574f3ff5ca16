#include <gtest/gtest.h>

#include <filesystem>

#include <memory>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "elem/resdata/SurfaceResource.h"
#include "gltf/LevelImporter.h"
#include "mud/render/SceneFrame.h"
#include "rancid/DrawSupport.h"
#include "reswrite/GameShaderWriter.h"
#include "support/DiscFolder.h"
#include "support/SampleLevelSource.h"

namespace {

using bent::Color4f;
using bent::Vec3f;
using scenetest::Frame;
using scenetest::Panel;
using scenetest::pixel;
using scenetest::rgb;

// 0.25 gives byte 64.
const uint32_t kSky = rgb(0, 0, 64);

// Two cells along y: "room" (y below 10) and "hall" beyond, joined by a
// square portal of half size 2 at y = 10 whose front is the hall; the sky
// is a dark blue.
reswrite::LevelDesc twoCells(uint32_t portalFlags = 0) {
    reswrite::LevelDesc d;
    // An empty sky cell: frames are cleared to its colour.
    d.cells = {{"room"}, {"hall"}, {"sky"}};
    d.cells[2].skyColor[2] = 0.25f;
    d.skyCell = 2;
    reswrite::LevelPortalDesc p;
    p.front = 1;
    p.back = 0;
    p.vertices = {Vec3f(-2, 10, -2), Vec3f(-2, 10, 2), Vec3f(2, 10, 2), Vec3f(2, 10, -2)};
    p.flags = portalFlags;
    p.color[0] = 0.5f, p.color[1] = 0, p.color[2] = 0.5f, p.color[3] = 1;
    p.nearFade = 2;
    p.farFade = 5;
    d.portals.push_back(p);
    return d;
}

class SceneFrame : public ::testing::Test {
protected:
    ScopedRandomStream random;
    SceneFrame() {
        // Shadows find their receivers in the cells' trees with scratch
        // memory, as the game's frame does.
        static char scratch[65536];
        bent::stackAllocInitThread(scratch, sizeof scratch);
    }
    void load(const reswrite::LevelDesc& d) {
        bytes.reset(new AlignedBytes(reswrite::makeLevel(d)));
        twig::LevelResource::validate(bytes->data(), bytes->size());
        renderer.initializeRenderer(twig::LevelResource::at(bytes->data()), 64);
    }
    mud::CellPortalGraph& graph() { return *renderer.cellPortalGraph; }
    void add(mud::Renderable& p, int cell) {
        graph().registerRenderable(&p, twig::CellID{uint16_t(cell)});
    }
    void draw(const Vec3f& eye, const bent::Quat4f& rotation, int cell) {
        Frame f(eye, rotation);
        renderer.setupFrame(graph().getCell(cell));
        renderer.renderFrame();
    }
    // Draws and compares before the frame ends.
    void drawGolden(const char* name, const Vec3f& eye, const bent::Quat4f& rotation, int cell) {
        Frame f(eye, rotation);
        renderer.setupFrame(graph().getCell(cell));
        renderer.renderFrame();
        scenetest::expectGolden(name);
        probe = pixel(320, 240);
    }
    static void setOption(const char* name, int v) { bent::DebugOption::findShared(name)->set(v); }

    rancidtest::Backend backend;
    std::unique_ptr<AlignedBytes> bytes;
    mud::Renderer renderer;
    uint32_t probe = 0;
};

TEST_F(SceneFrame, ThroughAPortalAndFromBehindIt) {
    load(twoCells());
    Panel red(-1, 1, -1, 1, 20, Color4f(1, 0, 0, 1));        // seen through the portal
    Panel green(6, 8, -1, 1, 20, Color4f(0, 1, 0, 1));       // in view, beside the portal
    Panel yellow(-4, -2.5f, -1, 1, 8, Color4f(1, 1, 0, 1));  // in the room
    add(red, 1);
    add(green, 1);
    add(yellow, 0);
    drawGolden("through_portal", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(probe, rgb(255, 0, 0));
    EXPECT_EQ(red.drawnIn, std::vector<int>{1});
    EXPECT_TRUE(green.drawnIn.empty());
    EXPECT_EQ(yellow.drawnIn, std::vector<int>{1});

    // The eye past the portal plane while its cell is still the room: the
    // portal is seen from behind and the hall is not visited.
    red.drawnIn.clear();
    drawGolden("behind_portal", Vec3f(0, 12, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(red.drawnIn.empty());
    EXPECT_EQ(probe, kSky);

    // From the hall looking back the room is seen through it.
    Panel blue(-1, 1, -1, 1, 4, Color4f(0, 0, 1, 1));
    add(blue, 0);
    drawGolden("from_the_hall", Vec3f(0, 16, 0), scenetest::lookingBack(), 1);
    EXPECT_EQ(blue.drawnIn, std::vector<int>{1});
    EXPECT_EQ(probe, rgb(0, 0, 255));
}

TEST_F(SceneFrame, AnAntiPortalHidesWhatLiesWhollyBehindIt) {
    reswrite::LevelDesc d = twoCells();
    reswrite::LevelPortalDesc anti;
    anti.front = 0;
    anti.vertices = {Vec3f(-1.5f, 6, -1.5f), Vec3f(-1.5f, 6, 1.5f), Vec3f(1.5f, 6, 1.5f),
                     Vec3f(1.5f, 6, -1.5f)};
    anti.flags = reswrite::PORTAL_ANTI;
    d.portals.push_back(anti);
    load(d);
    Panel hidden(-0.5f, 0.5f, -0.5f, 0.5f, 8, Color4f(0, 0, 1, 1));
    Panel partly(1, 3, -0.5f, 0.5f, 8, Color4f(0, 1, 1, 1));  // reaches past its edge
    add(hidden, 0);
    add(partly, 0);
    drawGolden("anti_portal", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(hidden.drawnIn.empty());
    EXPECT_EQ(partly.drawnIn, std::vector<int>{1});
    EXPECT_EQ(probe, kSky);
}

TEST_F(SceneFrame, AFadePortalStandsInForTheCellBeyondItsFarDistance) {
    load(twoCells(reswrite::PORTAL_FADE_BACK_TO_FRONT));
    Panel red(-3, 3, -3, 3, 20, Color4f(1, 0, 0, 1));
    add(red, 1);
    // 8 from the portal, far 5: the hall is not visited, the portal is
    // drawn solid in its colour (0.5 gives byte 128).
    drawGolden("fade_portal_far", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(red.drawnIn.empty());
    EXPECT_EQ(probe, rgb(128, 0, 128));
    // 3.5 from it: half way from near to far, the hall shows through.
    drawGolden("fade_portal_between", Vec3f(0, 6.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(red.drawnIn, std::vector<int>{1});
    EXPECT_NE(probe, rgb(128, 0, 128));
    EXPECT_NE(probe, rgb(255, 0, 0));
    EXPECT_EQ(graph().portals[0].eyeDistance, 3.5f);
}

// With "render/portals" on every crossed portal is listed and drawn in its
// colour, in the portal pass and again in the transparent pass.
TEST_F(SceneFrame, CrossedPortalsAreDrawnWhenAsked) {
    load(twoCells());
    Panel red(-3, 3, -3, 3, 20, Color4f(1, 0, 0, 1));
    add(red, 1);
    setOption("render/portals", 1);
    {
        Frame f(Vec3f(0, 2, 0), scenetest::lookingForward());
        renderer.setupFrame(graph().getCell(0));
        renderer.renderFrame();
        // 8 from it, fading from 2 to 5: solid purple over the hall.
        probe = pixel(320, 240);
    }
    setOption("render/portals", 0);
    EXPECT_EQ(probe, rgb(128, 0, 128));
    const mud::RenderList& t = renderer.frameLists.lists[mud::LIST_TRANSPARENT];
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].renderable, &graph().portals[0]);
    EXPECT_EQ(t[0].shaderHandle, 0);
    EXPECT_EQ(t[0].sortDistance, 8.0f);
    EXPECT_EQ(red.drawnIn, std::vector<int>{1});
    // Without the option a plain portal is not listed.
    Frame f(Vec3f(0, 2, 0), scenetest::lookingForward());
    renderer.setupFrame(graph().getCell(0));
    EXPECT_TRUE(renderer.frameLists.lists[mud::LIST_TRANSPARENT].empty());
}

TEST_F(SceneFrame, DrawablesFadeOutBeyondTheirMaximumDistance) {
    load(twoCells());
    Panel far(-2, 2, -2, 2, 8, Color4f(1, 1, 1, 1), 4.0f);  // 6 away, maximum 4
    add(far, 0);
    for (int i = 0; i < 15; ++i) draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_NEAR(far.fadeAlpha, 0.5f, 1e-5f);
    drawGolden("lod_fade_half", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    for (int i = 0; i < 15; ++i) draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    far.drawnIn.clear();
    draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(far.fadeAlpha, 0.0f);
    EXPECT_TRUE(far.drawnIn.empty());
    // Inside again it fades in by 1/30 a frame, and is whole at half the
    // maximum distance.
    draw(Vec3f(0, 4.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_NEAR(far.fadeAlpha, 1.0f / 30, 1e-6f);
    draw(Vec3f(0, 6.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(far.fadeAlpha, 1.0f);
}

TEST_F(SceneFrame, TransparentDrawablesBackToFront) {
    load(twoCells());
    // Registered near first; drawn far first, each over the one behind.
    Panel nearer(-2, 0.5f, -1, 1, 5, Color4f(0, 0, 1, 0.5f));
    Panel middle(-1, 1.5f, -1, 1, 6, Color4f(0, 1, 0, 0.5f));
    Panel farther(0, 2.5f, -1, 1, 7, Color4f(1, 0, 0, 0.5f));
    add(nearer, 0);
    add(middle, 0);
    add(farther, 0);
    drawGolden("transparent_order", Vec3f(0.25f, 2, 0), scenetest::lookingForward(), 0);
    const mud::RenderList& t = renderer.frameLists.lists[mud::LIST_TRANSPARENT];
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].renderable, &farther);
    EXPECT_EQ(t[2].renderable, &nearer);
    // Where all three overlap: blue over green over red over black.
    EXPECT_NE(probe, kSky);
}

}  // namespace

namespace {

// The back end started with the glow surfaces, as a program that asks for
// glow starts it.
struct GlowBackend {
    GlowBackend() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        options.wantGlow = 1;
        rancid::initializeRancid(options, 1.0f);
    }
    ~GlowBackend() { rancid::uninitializeRancid(); }
    rancid::DisplayOptions options;
};

TEST(SceneGlow, AGlowingDrawableShinesOnItsSurroundings) {
    ScopedRandomStream random;
    GlowBackend backend;
    AlignedBytes bytes(reswrite::makeLevel(twoCells()));
    mud::Renderer renderer;
    renderer.initializeRenderer(twig::LevelResource::at(bytes.data()), 16);
    Panel lamp(-0.5f, 0.5f, -0.5f, 0.5f, 8, Color4f(1, 0.8f, 0.2f, 1));
    Panel plain(2, 3, -0.5f, 0.5f, 8, Color4f(0.2f, 0.8f, 0.2f, 1));
    lamp.glowing();
    renderer.cellPortalGraph->registerRenderable(&lamp, twig::CellID{0});
    renderer.cellPortalGraph->registerRenderable(&plain, twig::CellID{0});
    uint32_t centre, halo, plainHalo, corner;
    {
        Frame f(Vec3f(0, 2, 0), scenetest::lookingForward());
        renderer.setupFrame(renderer.cellPortalGraph->getCell(0));
        renderer.renderFrame();
        scenetest::expectGolden("glow");
        // The lamp covers 267..373 across; the plain panel 533 on.
        centre = pixel(320, 240), halo = pixel(255, 240), plainHalo = pixel(527, 240),
        corner = pixel(5, 5);
    }
    EXPECT_EQ(lamp.drawnIn,
              (std::vector<int>{mud::RENDER_PASS_OPAQUE, mud::RENDER_PASS_GLOW_OPAQUE}));
    EXPECT_EQ(plain.drawnIn, std::vector<int>{mud::RENDER_PASS_OPAQUE});
    auto red = [](uint32_t c) { return int(c & 0xFF); };
    EXPECT_EQ(red(centre), 255);
    // The glow spills past the lamp's edge; beside the plain panel there is
    // no more of it than anywhere far away.
    EXPECT_GT(red(halo), red(corner) + 40);
    EXPECT_EQ(plainHalo, corner);
}

}  // namespace

namespace {

// A floor drawn through a game shader, so that the shadows that fall on it
// become texture stages of its material.
class Floor : public mud::Renderable {
public:
    Floor(float x0, float x1, float y0, float y1, float z) {
        box = bent::BoundingBox(Vec3f(x0, y0, z), Vec3f(x1, y1, z));
        std::vector<reswrite::MeshVertex> vs;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& k : corners)
            vs.push_back({{k[0], k[1], z}, {0, 0, 1}, {255, 255, 255, 255}, {0, 0}, {0, 0}});
        mesh = reswrite::makeVertexMesh(vs, {0, 1, 2, 0, 2, 3}, 4).bytes;
        reswrite::GameShaderDesc d;
        d.blend = 0;
        d.flags = 0x20;  // seen from above whatever the winding
        material = reswrite::makeGameShader(d).bytes;
        shader.reset(new mud::GameShader());
    }
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    bool receivesShadows() override { return true; }
    void renderSelf(int) override {
        rancid::setWorldMatrix(bent::Mat4f::identity);
        shader->initialize(*reinterpret_cast<const twig::GameShaderResource*>(material.data()),
                           this);
        rancid::RenderParams p = {rancid::RenderParams::IMMEDIATE,
                                  reinterpret_cast<const twig::MeshPrimitive*>(mesh.data())};
        shader->renderPrimitive(p, true);
    }

    bent::BoundingBox box;
    std::vector<uint8_t> mesh, material;
    std::unique_ptr<mud::GameShader> shader;
};

// A soft black disc in the alpha of a 32 x 32 picture.
std::vector<uint8_t> blobSurface() {
    reswrite::Picture p;
    p.width = p.height = 32;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float r = std::sqrt(float((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)));
            float a = r < 9 ? 1.0f : r > 14 ? 0.0f : (14 - r) / 5;
            p.rgba.push_back(uint32_t(a * 255 + 0.5f) << 24);
        }
    reswrite::SurfaceDesc d;
    d.format = GX_TF_RGBA8;
    return reswrite::makeSurface({p}, d).bytes;
}

TEST_F(SceneFrame, ACastersBlobShadowFallsOnTheFloor) {
    load(twoCells());
    rancidtest::ArenaBytes blob(blobSurface());
    ASSERT_EQ(twig::SurfaceResource::findFault(blob.data(), blob.size()), nullptr);
    Floor floor(-4, 4, 3, 12, -1);
    Panel crate(-0.5f, 0.5f, 0, 1, 7, Color4f(0.8f, 0.4f, 0.1f, 1));
    mud::Shadow shadow;
    shadow.initializeDynamicData(&crate, 100.0f, 3.0f, 0.0f,
                                 reinterpret_cast<twig::SurfaceResource*>(blob.data()));
    crate.ownShadow = &shadow;
    add(floor, 0);
    add(crate, 0);
    EXPECT_EQ(graph().cells[0].shadows.size(), 1u);
    // Looking forward and 30 degrees down. The projection follows the
    // caster's bounds of the frame before, so one frame goes first.
    draw(Vec3f(0, 2, 3), bent::Quat4f(0.5f, 0, 0, 0.8660254f), 0);
    drawGolden("blob_shadow", Vec3f(0, 2, 3), bent::Quat4f(0.5f, 0, 0, 0.8660254f), 0);
    EXPECT_EQ(shadow.receivers, std::vector<mud::Renderable*>{&floor});
    // Right under the caster the projection is at the blob's centre.
    bent::Vec4f t;
    shadow.textureMatrix.transformPointHomog(Vec3f(-0.3f, 6.7f, -1), &t);
    EXPECT_NEAR(t.x, 0.5f, 1e-3f);
    EXPECT_NEAR(t.y, 0.5f, 1e-3f);
    ASSERT_EQ(floor.shadowCount, 1);
    EXPECT_EQ(floor.shadows[0], &shadow);
    rancid::PixelShader::invalidateTextureCache();
    graph().cells[0].removeRenderable(&crate);
    EXPECT_TRUE(shadow.receivers.empty());
    EXPECT_EQ(floor.shadowCount, 0);
}

}  // namespace

namespace {

// A level imported from a glTF scene, its cell meshes drawn by their game
// shaders through the scene renderer: the floors of two cells in two
// materials, the hall seen through the doorway.
TEST_F(SceneFrame, AnImportedLevelDrawsThroughItsDoorway) {
    gltf::GltfScene s;
    auto mesh = [&s](const std::vector<float>& points, int material) {
        gltf::GltfPrimitive p;
        p.positions = points;
        p.vertexCount = points.size() / 3;
        p.indices = {0, 1, 2, 0, 2, 3};
        p.material = material;
        gltf::GltfMesh m;
        m.primitives.push_back(p);
        s.meshes.push_back(m);
        return int(s.meshes.size()) - 1;
    };
    auto node = [&s](const std::string& name, int m) {
        gltf::GltfNode n;
        n.name = name;
        n.mesh = m;
        s.nodes.push_back(n);
    };
    gltf::GltfMaterial stone, moss;
    stone.baseColourFactor = {0.6f, 0.5f, 0.4f, 1};
    moss.baseColourFactor = {0.2f, 0.7f, 0.3f, 1};
    stone.doubleSided = moss.doubleSided = true;
    s.materials = {stone, moss};
    // glTF (x, y, z) is the engine's (x, -z, y): floors at engine z = -1.
    node("cell:room", mesh({-5, -1, 0, 5, -1, 0, 5, -1, -10, -5, -1, -10}, 0));
    node("cell:hall", mesh({-6, -1, -10, 6, -1, -10, 6, -1, -30, -6, -1, -30}, 1));
    node("portal:hall:room", mesh({-2, -1, -10, 2, -1, -10, 2, 3, -10, -2, 3, -10}, -1));
    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
    level.desc.cells.push_back({"sky"});
    level.desc.cells.back().skyColor[2] = 0.25f;
    level.desc.skyCell = 2;
    load(level.desc);
    ASSERT_EQ(renderer.levelMeshCount, 2);
    // Looking forward and 15 degrees down.
    drawGolden("imported_level", Vec3f(0, 2, 1.5f), bent::Quat4f(0.6087614f, 0, 0, 0.7933533f), 0);
    EXPECT_EQ(renderer.frameLists.lists[mud::LIST_OPAQUE].size(), 2u);
    // The floors in their base colours: stone (0.6, 0.5, 0.4) near, moss
    // (0.2, 0.7, 0.3) beyond the doorway.
    EXPECT_EQ(pixel(320, 470), rgb(154, 128, 102));
    EXPECT_EQ(probe, rgb(52, 178, 76));
}

}  // namespace

namespace {

// The sample disc's level: its glTF source imported into a resource file,
// loaded through the resource reader (which checks the level and its
// collision), and drawn from the first room.
TEST_F(SceneFrame, TheSampleLevelLoadsAndDraws) {
    reswrite::ResourceFileWriter w;
    gltf::ImportedLevel imported;
    ASSERT_TRUE(importSampleLevelUnlit(&imported));
    gltf::addLevel(w, "rooms", imported);
    DiscFolder disc;
    disc.write("rooms_english.res", w.build());
    mud::ResourceFile* file = mud::ResourceFile::open("rooms_english.res", 0, true);
    ASSERT_NE(file, nullptr);
    const twig::IndexResource* index = file->getIndex();
    ASSERT_NE(index, nullptr);
    const void* levl = nullptr;
    const void* tern = nullptr;
    for (uint32_t i = 0; i < index->getCount(); ++i) {
        const twig::IndexResource::Entry* e = index->getEntry(i);
        if (e->getTag() == twig::makeTag('l', 'e', 'v', 'l')) levl = e->getData();
        if (e->getTag() == twig::makeTag('t', 'e', 'r', 'n')) tern = e->getData();
    }
    ASSERT_NE(levl, nullptr);
    const twig::LevelResource* level = twig::LevelResource::at(levl);
    EXPECT_EQ(level->getCollisionSection(), tern);
    // The three rooms, the wing beside the end room, the garden and the
    // gallery off it, the music room beside the entry, the cellar beside the
    // end room, the yard beside the hall, and the stage and the boss arena
    // on their own.
    EXPECT_EQ(level->getCellCount(), 11u);
    EXPECT_EQ(level->getPortalCount(), 8u);
    renderer.initializeRenderer(level, 64);
    // From the entry, looking along the rooms and a little down: the hall
    // and the end room through the doorways.
    drawGolden("sample_level", Vec3f(0, 1, 1.6f), bent::Quat4f(0.6755902f, 0, 0, 0.7372773f), 0);
    // Each room's floor, ceiling and walls facing each way are meshes of
    // their own: those of the three rooms that the view reaches.
    EXPECT_EQ(renderer.frameLists.lists[mud::LIST_OPAQUE].size(), 10u);
    renderer.uninitializeRenderer();
    file->close();
}

}  // namespace

namespace {

// A level mesh with a glowing material, drawn by its game shader through
// the opaque and glow passes; the glow chain blurs it onto its
// surroundings.
TEST(SceneGlow, ALevelMeshGlowsAroundItself) {
    ScopedRandomStream random;
    GlowBackend backend;
    {
        reswrite::LevelDesc d = twoCells();
        reswrite::GameShaderDesc glowing;
        glowing.blend = 0;
        glowing.glow = 1.0f;
        d.materials.push_back(reswrite::makeGameShader(glowing));
        reswrite::LevelMeshDesc m;
        m.boundsMin = Vec3f(-1, 20, -1), m.boundsMax = Vec3f(1, 20, 1);
        m.cells = {1};
        std::vector<reswrite::MeshVertex> vs;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners)
            vs.push_back({{k[0], 20, k[1]}, {0, -1, 0}, {255, 255, 255, 255}, {0, 0}, {0, 0}});
        reswrite::LevelMeshLodDesc lod;
        lod.mesh = reswrite::makeRenderMesh(vs, {0, 1, 2, 0, 2, 3}, {});
        lod.material = 0;
        m.lods.push_back(lod);
        d.meshes.push_back(m);
        AlignedBytes bytes(reswrite::makeLevel(d));
        twig::LevelResource::validate(bytes.data(), bytes.size());
        mud::Renderer renderer;
        renderer.initializeRenderer(twig::LevelResource::at(bytes.data()), 16);
        uint32_t centre, beside, far;
        for (int frame = 0; frame < 2; ++frame) {
            Frame f(Vec3f(0, 2, 0), scenetest::lookingForward());
            renderer.setupFrame(renderer.cellPortalGraph->getCell(0));
            renderer.renderFrame();
            if (frame == 1) {
                scenetest::expectGolden("level_mesh_glow");
                centre = pixel(320, 240), beside = pixel(320 + 40, 240), far = pixel(20, 20);
            }
        }
        EXPECT_EQ(renderer.frameLists.lists[mud::LIST_GLOW_OPAQUE].size(), 1u);
        // The mesh is white; just outside it the glow lifts the sky above
        // what it is far away.
        EXPECT_EQ(centre, rgb(255, 255, 255));
        EXPECT_GT(beside & 0xFF, (far & 0xFF) + 40);
    }
}

}  // namespace
