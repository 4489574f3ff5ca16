#pragma once

#include <cstdint>

#include "elem/bent/math/Mat4f.h"

// Skinned meshes are deformed on the processor. A body loads one matrix per
// bone into the palette; the mesh code fills a SkinHeader with three lists
// of vertex groups (one bone, two blended bones, accumulated weighted
// contributions) and SKNIt writes the skinned vertices into the frame's
// geometry buffer.
//
// Vertices, in and out: six big-endian s16 (position x, y, z, normal x, y,
// z; 12 bytes) with the mesh's fraction bits, as GX reads them. A value is
// stored by truncating towards zero after clamping to -32768..32767 (a NaN
// stores as -32768). Weights are u8 read as value / 256; accumulation
// indices are big-endian u16.
//
// The kernels work on the host without the console's 4 KB buffers, so a
// group may hold any number of vertices (none too); each group writes
// exactly its own count x 12 bytes.
namespace rancid {

constexpr int kSkinMatrices = 128;

// Entry n: the 4 x 3 part of a bent::Mat4f row by row (row 3 is the
// translation). Points transform as x row0 + y row1 + z row2 + row3.
extern float s_skinMatrix[kSkinMatrices][12];

// Starts a body's palette: entries set from here on are the ones its
// meshes may name.
void beginSkinMatrices(int count);
void endSkinMatrices();
// Entries outside 0..127 are refused (false).
bool setSkinMatrix(int n, const bent::Mat4f& m);
// Entry n = a x b (a point goes through a, then b).
bool setSkinMatrix(int n, const bent::Mat4f& a, const bent::Mat4f& b);
// The mirror image (x -> -x) of a x b.
bool setSkinMatrixMirrored(int n, const bent::Mat4f& a, const bent::Mat4f& b);
// One past the highest entry set since beginSkinMatrices.
int getSkinMatrixCount();

// The kernel's group records. Source and destination name the 32-byte
// block that holds the group's first vertex; offset is where the first
// vertex lies within it (source and destination alike).
struct SkinGroup1 {
    float matrix[12];  // filled by SKNIt
    const void* source;
    void* destination;
    uint16_t bone;
    uint16_t count;
    uint8_t offset;
};

struct SkinGroup2 {
    float matrixA[12], matrixB[12];  // filled by SKNIt
    const void* source;
    const uint8_t* weights;  // two per vertex: bone A, bone B
    void* destination;
    uint16_t boneA, boneB;
    uint16_t count;
    uint8_t offset;
};

struct SkinGroupAcc {
    float matrix[12];  // filled by SKNIt
    const void* source;
    const uint8_t* indices;  // one big-endian u16 per vertex: the output vertex
    void* outBase;
    const uint8_t* weights;  // one per vertex
    uint16_t bone;
    uint16_t count;
};

// Filled per mesh by the primitive code (sHeader).
struct SkinHeader {
    uint16_t count1, count2, countAcc;
    uint8_t fracBits;
    SkinGroup1* list1;
    SkinGroup2* list2;
    SkinGroupAcc* listAcc;
    // The accumulated vertices: zeroed, then summed into.
    void* accOutput;
    uint32_t accBytes;
    // Accumulated contributions whose output vertex lies outside this many
    // vertices from each group's outBase are dropped.
    uint32_t outVertexCount;
};

// At back-end start-up: the locked cache and GQR6.
void SKNInit();
// Skins one mesh. A bone index at or past getSkinMatrixCount() (another
// body's entry) transforms by the identity.
void SKNIt(const float (*palette)[12], SkinHeader* header);

// bytes / 32 whole blocks from the block holding address (the console's
// block clear).
void SKNBzero32B(void* address, unsigned bytes);
// ceil(bytes / 32) blocks from destination.
void SKNLCBzero(void* destination, unsigned bytes);

// The kernels. frac: the vertices' fraction bits (GQR7 on the console).
void SKN1Vecs16Norms16(const float* m, const void* in, void* out, int count, int frac);
void SKN2Vecs16Norms16NoTouch(const float* a, const float* b, const uint8_t* weights,
                              const void* in, void* out, int count, int frac);
// Contributions to output vertices at or past outVertexCount are dropped.
void SKNAccVecs16Norms16Iu16(const float* m, int count, const void* in, void* outBase,
                             const uint8_t* indices, const uint8_t* weights, int frac,
                             uint32_t outVertexCount);

// The plain one-vertex-at-a-time forms of the three kernels, with the same
// results; the reference the vector kernels are held to.
void skinScalar1(const float* m, const void* in, void* out, int count, int frac);
void skinScalar2(const float* a, const float* b, const uint8_t* weights, const void* in, void* out,
                 int count, int frac);
void skinScalarAcc(const float* m, int count, const void* in, void* outBase, const uint8_t* indices,
                   const uint8_t* weights, int frac, uint32_t outVertexCount);

// Quantisation registers: (load scale << 24) | (load type << 16) |
// (store scale << 8) | store type; types 0 float, 4 u8, 5 u16, 6 s8, 7 s16.
void GQRSetup0(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup1(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup2(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup3(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup4(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup5(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup6(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
void GQRSetup7(uint32_t loadScale, uint32_t loadType, uint32_t storeScale, uint32_t storeType);
uint32_t getGQR(int n);

// Reflection coordinates, two big-endian floats per vertex: the eye-to-
// vertex direction reflected about the normal, times columns 0 and 1 of
// rows 0-2 of r. Counts are vertices (an odd count is handled). A vertex
// at the eye gives (0, 0).
// Big-endian float vertices, position at 0 and normal at 12, stride bytes
// apart (24 for position-normal records, 44 for verbose vertices).
void asmCalcReflectionVectorPairs(const float* eye, const void* vertices, int stride, void* out,
                                  int count, const bent::Mat4f& r);
// Skinned vertices (as above); both the direction and the normal are
// normalised.
void asmCalcReflectionVectorPairs16(const float* eye, const void* vertices, void* out, int count,
                                    const bent::Mat4f& r, int frac);
// Display-list entries of 10 bytes starting with big-endian u16 position
// and normal indices. Positions are read through GQR6 (componentSize bytes
// each, three per position), normals through GQR7 (three per normal). The
// reflected vector v = d r is output as (v.x, v.y) / |v|; an index at or past
// its array's count, or |v| = 0, gives (0, 0).
void asmCalcReflectionVectorPairsDP(const float* eye, const void* entries, const void* positions,
                                    const void* normals, void* out, int count, const bent::Mat4f& r,
                                    int componentSize, uint32_t positionCount,
                                    uint32_t normalCount);

}  // namespace rancid
