/*
 * Runs the load check for skin headers over a hand-built body mesh record of one piece. The skin's
 * single group uses palette entry 5, so a palette of 6 entries passes and one of 5 is refused.
 */
#include <gtest/gtest.h>

#include "elem/mud/render/MeshLoadHook.h"
#include "rancid/DrawSupport.h"

using rancidtest::ArenaBytes;
using rancidtest::quad;
using rancidtest::quadIndices;

namespace {

TEST(BodyMeshLoadCheck, PiecesWithSkinHeaders) {
    std::vector<reswrite::MeshVertex> vs = quad(0, 0, 1, 1, -1, 0, 0, 0);
    reswrite::Blob skin = reswrite::makeSkinnedMesh(vs, quadIndices(), {{5, 0, 4}}, 8);
    for (int palette : {6, 5}) {
        reswrite::Blob b;
        b.put32(1);
        b.put32(0);
        b.putF32(1.0f);
        b.align(16);
        size_t piece = b.size();
        b.putZeros(40);
        b.selfRel(4, piece);
        b.set32(piece + 4, static_cast<uint32_t>(palette));
        b.align(16);
        size_t at = b.size();
        b.putBytes(skin.bytes.data(), skin.bytes.size());
        // The skinned header inside the copied record.
        int32_t rel = static_cast<int32_t>(bent::loadBE32(skin.bytes.data() + 20));
        // The word at 20 counts from its own position, so the distance read from the source also
        // holds inside the copy, while the piece's field needs a new distance from where it lies.
        b.selfRel(piece + 24, at + 20 + rel);
        b.selfRelNull(piece + 8);
        ArenaBytes mem(b.bytes);
        EXPECT_EQ(mud::findBodyMeshSkinFault(mem.data(), mem.size()) == nullptr, palette == 6);
    }
}

}  // namespace
