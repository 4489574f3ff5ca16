#pragma once

#include <cstring>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GXCallLog.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/MeshWriter.h"

namespace rancidtest {

// A frame with a pixel projection: world x, y (y up) land on pixel x,
// 480 - y; eye depth from 0.5 to 100 (the camera looks down -z).
class DrawFrame {
public:
    DrawFrame() {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::firstClearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        rancid::setOrthoProjectionAndFrustum(0, 640, 0, 480, 0.5f, 100.0f);
        rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
        rancid::setWorldMatrix(bent::Mat4f::identity);
    }
    ~DrawFrame() { rancid::endScene(false); }

    Backend backend;
};

// Bytes of a resource in the arena, as a loaded file holds them.
class ArenaBytes {
public:
    explicit ArenaBytes(const std::vector<uint8_t>& bytes) : size_(bytes.size()) {
        mem_ = static_cast<uint8_t*>(bent::bent_aligned_malloc(
            64, static_cast<unsigned>(bytes.size() + 64), -2, __FILE__, __LINE__));
        std::memcpy(mem_, bytes.data(), bytes.size());
    }
    ~ArenaBytes() { bent::bent_aligned_free(mem_); }
    ArenaBytes(const ArenaBytes&) = delete;
    ArenaBytes& operator=(const ArenaBytes&) = delete;
    uint8_t* data() const { return mem_; }
    size_t size() const { return size_; }

private:
    uint8_t* mem_;
    size_t size_;
};

inline reswrite::MeshVertex vtx(float x, float y, float z, uint8_t r, uint8_t g, uint8_t b,
                                uint8_t a = 255) {
    reswrite::MeshVertex v = {{x, y, z}, {0, 0, 1}, {r, g, b, a}, {0, 0}, {0, 0}};
    return v;
}

// A counter-clockwise quad (as seen) from (x0, y0) to (x1, y1) at depth z.
inline std::vector<reswrite::MeshVertex> quad(float x0, float y0, float x1, float y1, float z,
                                              uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {vtx(x0, y0, z, r, g, b, a), vtx(x1, y0, z, r, g, b, a), vtx(x1, y1, z, r, g, b, a),
            vtx(x0, y1, z, r, g, b, a)};
}
inline const std::vector<uint16_t>& quadIndices() {
    static const std::vector<uint16_t> k = {0, 1, 2, 0, 2, 3};
    return k;
}

// Draws vertices through the immediate path of the back end.
class VertexMesh {
public:
    VertexMesh(const std::vector<reswrite::MeshVertex>& vs, const std::vector<uint16_t>& idx,
               uint32_t prim = 4)
        : bytes_(reswrite::makeVertexMesh(vs, idx, prim).bytes) {}
    const twig::MeshPrimitive* record() const {
        return reinterpret_cast<const twig::MeshPrimitive*>(bytes_.data());
    }
    void draw(bool immediate = true) const {
        rancid::RenderParams p = {
            static_cast<uint8_t>(immediate ? rancid::RenderParams::IMMEDIATE : 0), record()};
        rancid::renderPrimitive(p);
    }

private:
    ArenaBytes bytes_;
};

inline uint32_t rgb(int r, int g, int b) { return gx::packColor(r, g, b, 255); }

// A one-stage shader: colour and alpha = arg1 op arg2.
inline void oneStage(rancid::PixelShader& ps, rancid::ShaderArg c1, rancid::ShaderOp op,
                     rancid::ShaderArg c2) {
    ps.stageCount = 1;
    ps.textureCount = 0;
    rancid::PixelShaderStage& s = ps.stages[0];
    s.colorArg1 = s.alphaArg1 = c1;
    s.colorOp = s.alphaOp = op;
    s.colorArg2 = s.alphaArg2 = c2;
}

}  // namespace rancidtest
