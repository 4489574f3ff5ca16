// Materials and render meshes as their files load: the writer's output is
// accepted, and every field that drives a read is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "elem/mud/render/GameShader.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/RenderMeshResource.h"
#include "mud/render/ShaderTestSupport.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/MeshWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

using reswrite::GameShaderDesc;

namespace {

constexpr uint32_t kSurf = reswrite::tag("surf");
constexpr uint32_t kGshd = reswrite::tag("gshd");
constexpr uint32_t kRdms = reswrite::tag("rdms");

reswrite::Blob surface() {
    return reswrite::makeSurface({shadertest::solid(0xFF336699u)}, reswrite::SurfaceDesc());
}

reswrite::Blob mesh() {
    return reswrite::makeRenderMesh(rancidtest::quad(0, 0, 1, 1, -1, 255, 255, 255),
                                    rancidtest::quadIndices(), reswrite::DisplayListMeshDesc());
}

// The mesh with a sound material of its own that starts over the header's
// display-list reference: its kind is the mesh's vertex count (16, the
// video screen, whose set-up marks the material animating), the rest of it
// sits between the header and the arrays. Drawing it would write 1 over
// the reference.
reswrite::Blob meshUnderItsMaterial() {
    constexpr size_t kHeader = 0x38, kMaterialAt = 0x0C, kGap = 544;
    GameShaderDesc d;
    d.kind = 16;
    const reswrite::Blob material = reswrite::makeGameShader(d);
    reswrite::Blob b = mesh();
    const size_t tail = kHeader - kMaterialAt;
    b.bytes.insert(b.bytes.begin() + kHeader, kGap, 0);
    std::copy(material.bytes.begin() + tail, material.bytes.begin() + 576,
              b.bytes.begin() + kHeader);
    b.set32(0x0C, b.get32(0x0C) + kGap);  // the list and the array header moved on
    b.set32(0x18, b.get32(0x18) + kGap);
    b.set32(0x10, 16);
    b.selfRel(0, kMaterialAt);
    return b;
}

// Loads the file; the fatal message, or nothing.
std::optional<std::string> load(const reswrite::ResourceFileWriter& w) {
    DiscFolder disc;
    disc.write("m.res", w.build());
    std::optional<std::string> died = catchDie([] {
        mud::ResourceFile* f = mud::ResourceFile::open("m.res", 0, true);
        f->close();
    });
    if (died) mud::ResourceFile::resetLoader();
    return died;
}

TEST(MaterialLoad, WrittenFilesLoadAndReferencesMustBeLoaded) {
    const struct {
        const char* what;
        bool surfaceFirst, materialFirst, died;
    } cases[] = {
        {"in order", true, true, false},
        {"surface after its material", false, true, true},
        {"material after its mesh", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::ResourceFileWriter w;
        GameShaderDesc d;
        d.textureCount = 1;
        int s = -1, m = -1, r = -1;
        auto addSurface = [&] { s = w.addResource("stone", kSurf, surface()); };
        auto addMaterial = [&] { m = w.addResource("stone", kGshd, reswrite::makeGameShader(d)); };
        auto addMesh = [&] { r = w.addResource("wall", kRdms, mesh()); };
        if (c.surfaceFirst) addSurface();
        if (c.materialFirst) addMaterial();
        if (!c.surfaceFirst) addSurface();
        addMesh();
        if (!c.materialFirst) addMaterial();
        w.link(m, reswrite::gameShaderTextureField(0), s);
        w.link(r, 0, m);
        std::optional<std::string> died = load(w);
        EXPECT_EQ(died.has_value(), c.died) << (died ? *died : "");
        if (died) {
            EXPECT_NE(died->find("no loaded"), std::string::npos) << *died;
        }
    }
}

// A material that travels inside its mesh, or a body mesh piece's, is drawn
// through its direct surface pointers as well: each must name a loaded
// surface record, and a material outside the mesh must be a loaded one.
TEST(MaterialLoad, MaterialsOfMeshesNameOnlyLoadedSurfaces) {
    enum Target { LOADED_SURFACE, LATER_SURFACE, INSIDE_MESH, OVER_THE_HEADER };
    const struct {
        const char* what;
        Target target;
        const char* message;
    } cases[] = {
        {"a surface loaded before", LOADED_SURFACE, nullptr},
        {"a surface after the mesh", LATER_SURFACE,
         "Bad render mesh: texture 0 of its material names no loaded surface."},
        {"the mesh's own bytes", INSIDE_MESH,
         "Bad render mesh: texture 0 of its material names no loaded surface."},
        {"the mesh's header", OVER_THE_HEADER,
         "Bad render mesh: its material lies over the mesh's records."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::ResourceFileWriter w;
        GameShaderDesc d;
        d.textureCount = 1;
        reswrite::Blob b = mesh();
        b.align(32);
        const size_t material = b.size();
        b.putBytes(reswrite::makeGameShader(d).bytes.data(), reswrite::makeGameShader(d).size());
        b.selfRel(0, material);
        const size_t slot = material + reswrite::gameShaderTextureField(0);
        if (c.target == INSIDE_MESH) b.selfRel(slot, 8);
        if (c.target == OVER_THE_HEADER) b = meshUnderItsMaterial();
        int s = c.target == LOADED_SURFACE ? w.addResource("stone", kSurf, surface()) : -1;
        int r = w.addResource("wall", kRdms, b);
        if (c.target == LATER_SURFACE) s = w.addResource("stone", kSurf, surface());
        if (s >= 0) w.link(r, slot, s);
        std::optional<std::string> died = load(w);
        EXPECT_EQ(died.value_or("(accepted)"), c.message ? c.message : "(accepted)");
    }

    // A body mesh piece's material: a loaded one; not another resource, nor
    // bytes of the mesh's own pieces, which drawing would write over.
    enum Material { LOADED, A_SURFACE, OVER_THE_PIECES, OVER_THE_SKIN, OVER_THE_GROUPS };
    const struct {
        Material material;
        const char* message;
    } bodyCases[] = {
        {LOADED, nullptr},
        {A_SURFACE, "Bad body mesh: the material of piece 0 is no loaded material."},
        {OVER_THE_PIECES, "Bad body mesh: the material of piece 0 lies over the mesh's records."},
        {OVER_THE_SKIN, "Bad body mesh: the material of piece 0 lies over the mesh's records."},
        {OVER_THE_GROUPS, "Bad body mesh: the material of piece 0 lies over the mesh's records."},
    };
    for (const auto& c : bodyCases) {
        SCOPED_TRACE(c.material);
        reswrite::ResourceFileWriter w;
        int s = w.addResource("stone", kSurf, surface());
        reswrite::BodyMeshDesc m;
        m.materials.resize(1);
        reswrite::BodyPieceDesc p;
        p.palette = {0};
        p.vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
                      {{1, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}},
                      {{0, 1, 0}, {0, 0, 1}, {0, 0, 0, 0}, {0, 0}, {0, 0}}};
        p.indices = {0, 1, 2};
        p.groups = {{0, 0, 3}};
        p.material = c.material == LOADED ? 0 : -1;
        m.pieces = {p};
        // Where the piece's skin header and its one-bone group records lie.
        const reswrite::Blob bytes = reswrite::makeBodyMesh(m);
        auto target = [&](size_t field) { return field + int32_t(bytes.get32(field)); };
        const size_t skin = target(16 + 24), groups = target(skin + 4);
        int r = reswrite::addBodyMesh(w, "m", m);
        if (c.material == A_SURFACE) w.link(r, 16 + 36, s);
        // The reference pointing at its own field, as a damaged file had it.
        if (c.material == OVER_THE_PIECES) w.link(r, 16 + 36, r, 16 + 36);
        if (c.material == OVER_THE_SKIN) w.link(r, 16 + 36, r, skin);
        if (c.material == OVER_THE_GROUPS) w.link(r, 16 + 36, r, groups);
        std::optional<std::string> died = load(w);
        EXPECT_EQ(died.value_or("(accepted)"), c.message ? c.message : "(accepted)");
    }
}

// The faults a material must not pass, each from a sound one.
TEST(MaterialLoad, FieldsThatDriveReads) {
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"texture count", 0x5C, 5},
        {"negative texture count", 0x5C, 0xFFFFFFFFu},
        {"negative kind", 0x04, 0xFFFFFFFEu},
        {"alpha function", 0x44, 9},
        {"blend", 0x54, 7},
        {"UV source", 0x60 + 0x10, 15},
        {"opacity", 0x40, 0x7FC00000u},
        {"slot scale", 0x60 + 0x18, 0x7F800000u},
        {"matrix", 0x60 + 0x38 + 20, 0xFFC00000u},
        {"glow", 0x58, 0xBF800000u},
        {"name outside", 0x60 + 0x04, 0x10000},
    };
    GameShaderDesc d;
    d.textureCount = 1;
    d.slots[0].surfaceName = "stone";
    reswrite::Blob good = reswrite::makeGameShader(d);
    rancidtest::ArenaBytes sound(good.bytes);
    EXPECT_EQ(twig::GameShaderResource::findFault(sound.data(), sound.size()), nullptr);
    EXPECT_NE(twig::GameShaderResource::findFault(sound.data(), 575), nullptr);
    for (const auto& c : cases) {
        reswrite::Blob b = good;
        b.set32(c.at, c.value);
        rancidtest::ArenaBytes mem(b.bytes);
        EXPECT_NE(twig::GameShaderResource::findFault(mem.data(), mem.size()), nullptr) << c.what;
    }
    // A name that runs to the end without its NUL.
    reswrite::Blob cut = good;
    cut.bytes.resize(cut.bytes.size() - 4);
    rancidtest::ArenaBytes mem(cut.bytes);
    size_t n = cut.bytes.size();
    while (n > 0 && mem.data()[n - 1] == 0) --n;
    EXPECT_NE(twig::GameShaderResource::findFault(mem.data(), n), nullptr);
    // The projector draws its blend word as a mode: 500 is none.
    reswrite::Blob projector = good;
    projector.set32(0x04, 18);
    rancidtest::ArenaBytes p(projector.bytes);
    EXPECT_NE(twig::GameShaderResource::findFault(p.data(), p.size()), nullptr);
}

TEST(MaterialLoad, EqualityAndSlotCopies) {
    GameShaderDesc d;
    d.textureCount = 1;
    d.slots[1].scale = 3.0f;  // beyond the count: not compared
    reswrite::Blob a = reswrite::makeGameShader(d);
    d.slots[1].scale = 4.0f;
    reswrite::Blob b = reswrite::makeGameShader(d);
    d.slots[0].scale = 4.0f;
    reswrite::Blob c = reswrite::makeGameShader(d);
    rancidtest::ArenaBytes x(a.bytes), y(b.bytes), z(c.bytes);
    auto res = [](const rancidtest::ArenaBytes& m) {
        return reinterpret_cast<twig::GameShaderResource*>(m.data());
    };
    EXPECT_TRUE(mud::GameShader::isEqual(*res(x), *res(y)));
    EXPECT_FALSE(mud::GameShader::isEqual(*res(x), *res(z)));
    // A copied slot keeps naming the same surface from its new place.
    GameShaderDesc t;
    t.textureCount = 1;
    shadertest::Material src(t, {{shadertest::solid(0xFFFFFFFFu)}});
    twig::GameShaderTexture& to = res(x)->getTexture(2);
    to = src.resource()->getTexture(0);
    EXPECT_EQ(to.getReference(), src.surface(0));
    EXPECT_EQ(to.getScale(), 1.0f);
    to = res(y)->getTexture(3);  // no surface stays none
    EXPECT_EQ(to.getReference(), nullptr);
}

}  // namespace
