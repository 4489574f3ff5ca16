#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/PixelShader.h"
#include "gltf/LevelImporter.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelTypes.h"
#include "main/player/states/PlayerCourse.h"
#include "rancid/DrawSupport.h"
#include "support/SampleDiscDrive.h"
#include "support/SampleLevelSource.h"

namespace playertest {

#ifdef TANDREL_SAMPLE_DISC
// The sample disc's scripts, bindings and species, read as the game reads
// them; false when the disc's init script fails.
inline bool loadSampleDiscScripts() {
    useSampleDiscDrive(TANDREL_SAMPLE_DISC);
    tandrel::initResourceManager();
    tandrel::loadResFile("lua_english.res", 3, 0);
    game::defineLuaButtons();
    game::defineLuaLevelFactories();
    if (mud::lua_doresource(g_LuaState, "lua/init") != 0) return false;
    game::readLuaControlConfig();
    game::Species::init();
    return true;
}

// A child's course on the sample disc's scripts, species, clips and
// bindings and on the sample level's own collision, imported as the disc
// build does.
class SampleLevelCourse : public PlayerCourse {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadSampleDiscScripts());
        gltf::ImportedLevel imported;
        ASSERT_TRUE(importSampleLevel(&imported));
        meshes = gltf::collisionMeshes(imported);
        level(meshes);
    }

    // The wing's collision (east of x 4.9) as flat-shaded triangles: floors
    // lighter the higher they lie, walls by the way they face; none whose
    // lowest corner lies above `overhead`.
    std::unique_ptr<rancidtest::VertexMesh> wingMesh(
        float overhead = std::numeric_limits<float>::max()) const {
        std::vector<reswrite::MeshVertex> vs;
        std::vector<uint16_t> idx;
        for (const reswrite::CollisionMeshDesc& m : meshes) {
            if ((m.classBits & gltf::kLevelCollisionClass) == 0) continue;
            for (const reswrite::CollisionFaceDesc& f : m.faces) {
                const bent::Vec3f a = m.vertices[f.corner[0]], b = m.vertices[f.corner[1]],
                                  c = m.vertices[f.corner[2]];
                if (std::min({a.x, b.x, c.x}) < 4.9f) continue;
                if (std::min({a.z, b.z, c.z}) > overhead) continue;
                bent::Vec3f n = bent::cross(b - a, c - a);
                const float len = n.length();
                if (len <= 0.0f) continue;
                n = n * (1.0f / len);
                int r, g, bl;
                if (n.z > 0.5f) {
                    const float h = std::min(std::max((a.z + b.z + c.z) / 3.0f + 4.0f, 0.0f), 6.0f);
                    r = 70 + int(h * 18);
                    g = 90 + int(h * 18);
                    bl = 60 + int(h * 10);
                } else {
                    const int lit = 90 + int(60 * std::fabs(n.x) + 30 * std::fabs(n.y));
                    r = lit;
                    g = lit * 3 / 4;
                    bl = lit / 2;
                }
                for (const bent::Vec3f& v : {a, b, c}) {
                    idx.push_back(uint16_t(vs.size()));
                    vs.push_back(
                        rancidtest::vtx(v.x, v.y, v.z, uint8_t(r), uint8_t(g), uint8_t(bl)));
                }
            }
        }
        return std::make_unique<rancidtest::VertexMesh>(vs, idx);
    }
    // One frame of the wing and the child, from the eye toward the point.
    void drawWing(const rancidtest::VertexMesh& wing, const bent::Vec3f& eye,
                  const bent::Vec3f& at) {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), rancid::CLEAR_ALL);
        rancid::setPerspProjectionAndFrustum(-0.3f, 0.3f, -0.225f, 0.225f, 0.5f, 100.0f);
        bent::Mat4f view;
        view.loadLookAt(eye, at, bent::Vec3f(0, 0, 1));
        rancid::setViewMatrixLowLevel(view);
        rancid::setWorldMatrix(bent::Mat4f::identity);
        rancid::PixelShader ps;
        rancidtest::oneStage(ps, rancid::ARG_DIFFUSE, rancid::OP_SELECT_ARG1, rancid::ARG_DIFFUSE);
        ps.flags = rancid::PixelShader::FLAG_DEPTH_LEQUAL | rancid::PixelShader::FLAG_DEPTH_UPDATE |
                   rancid::PixelShader::FLAG_NO_CULL;
        ps.blendMode = rancid::BLEND_OPAQUE;
        ps.setShader(false);
        wing.draw();
        mud::RenderableInfo info{critter, 0, 7.0f, 7.0f};
        critter->renderSelf(mud::RENDER_PASS_OPAQUE, info);
        rancid::endScene(false);
    }

    std::vector<reswrite::CollisionMeshDesc> meshes;
};
#endif

}  // namespace playertest
