#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "main/content/TandrelPlatform.h"

namespace game {

// One travelling wave of a water surface.
struct Wave {
    Wave(const bent::Vec3f& direction, float speed, float wavelength, float height);
    // The clock runs within one period; a standing wave (speed 0) keeps 0.
    void incrementTime(float seconds);

    bent::Vec3f direction;
    float speed;
    float inverseWavelength;
    float frequency;
    float height;
    float time = 0.0f;
};

// A water surface ("water"): the platform's first render mesh, lifted by
// the sum of up to four travelling waves and its normals bent with them,
// each frame while it is switched on ("tandrelWaterActive" above 0, or
// absent), was drawn in the last frame and is near the camera
// ("* water mesh/maxDistSq from player", squared). Otherwise the waves'
// clocks run on, so the motion stays continuous. Waves are sub-tables of
// the scripts' `waterMesh` table named by "tandrelWaveName1" to 4 (the
// first "default" unless given); a zero direction ends the list.
//
// Settled here:
// - The surface is the mesh's display-list arrays (float positions, normals
//   of three signed bytes), written big-endian in place.
// - A wave whose wavelength is not above 0 or whose numbers are not finite
//   is skipped with a message naming the platform; a platform with no
//   wave at all says so.
// - Without a mesh the surface does not animate; without a camera it
//   counts as far away.
// - The rest copy is exact, so the mesh data get back exactly what they
//   held; platforms die with their level's node graph, before its
//   resource file unloads.
class WaterMesh : public TandrelPlatform {
public:
    static constexpr int kMaxWaves = 4;
    static constexpr float kDefaultMaxDistSq = 400.0f;

    struct Vertex {
        bent::Vec3f position;
        bent::Vec3f normal;
    };

    static mud::Platform* newWaterMesh(const mud::PlatformInit& init);

    explicit WaterMesh(const mud::PlatformInit& init);
    ~WaterMesh() override;

    void updateTask() override;
    void setGroundType(const twig::GroundType& g) override;

    // Whether updateTask would move the surface now.
    bool wantsAnimation() const;
    // One animated frame: the rest copy, the waves, the normals, then each
    // wave's clock by seconds.
    void animate(float seconds);
    // The surface's vertex now (the mesh's arrays), for tests.
    Vertex vertexAt(int i) const;
    int vertexCount() const { return static_cast<int>(rest.size()); }

    // The mesh's arrays: positions (12 bytes each, float) and normals (3
    // signed bytes, 6 fraction bits); null without a mesh.
    uint8_t* positions = nullptr;
    int8_t* normals = nullptr;
    bent::Vec3f localOffset;
    // Exact, for the restore; the waves start from the positions quantised
    // to 1/16384 toward zero.
    std::vector<Vertex> rest;
    std::vector<bent::Vec3f> quantised;
    // The surface's distinct vertices (quantised position and rest normal
    // alike): the waves move each once per frame, and every vertex of the
    // arrays takes the bytes of its own (a grid's corners are shared by up
    // to six triangles). Made with the surface; a frame allocates nothing.
    struct Point {
        bent::Vec3f position;  // quantised, in the mesh's space
        bent::Vec3f normal;
        uint8_t bytes[15];  // big-endian position, then the normal's bytes
    };
    std::vector<Point> points;
    std::vector<uint32_t> pointOf;
    std::vector<Wave> waves;
    int32_t activeAttr = -1;

private:
    bool findSurface(const mud::PlatformInit& init);
    void readWaves();
    void findPoints();
};

}  // namespace game
