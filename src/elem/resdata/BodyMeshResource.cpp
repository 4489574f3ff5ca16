/*
 * Checks that a body mesh keeps its pieces and bone palettes inside the resource and gives each
 * piece a material, and separately that the pieces' pointers are aligned. verifyAlignment reads
 * the piece records without bounds tests, so findFault belongs before it.
 */
#include "elem/resdata/BodyMeshResource.h"

#include "elem/resdata/MeshPrimitive.h"

namespace twig {

bool BodyMeshResource::verifyAlignment() const {
    for (int i = 0; i < getPieceCount(); ++i) {
        const BodyMeshPiece* p = getPiece(i);
        // A null pointer counts as address 0 and passes both tests.
        if (reinterpret_cast<uintptr_t>(p->getDisplayList()) % 4 != 0) return false;
        if (reinterpret_cast<uintptr_t>(p->getSkin()) % 16 != 0) return false;
    }
    return true;
}

const char* BodyMeshResource::findFault(const void* data, size_t size) {
    if (data == nullptr || size < 12) return "shorter than its header";
    const BodyMeshResource* m = static_cast<const BodyMeshResource*>(data);
    int pieces = m->getPieceCount();
    if (pieces < 0) return "negative piece count";
    if (pieces == 0) return nullptr;
    // The 64-bit product keeps a large piece count from wrapping past the bounds test.
    if (!inside(bent::loadSelfRel(m->bytes() + 4), uint64_t(pieces) * BodyMeshPiece::kSize, data,
                size))
        return "pieces outside the resource";
    for (int i = 0; i < pieces; ++i) {
        const BodyMeshPiece* p = m->getPiece(i);
        int n = p->getPaletteSize();
        if (n < 0) return "negative palette size";
        // The rel of an empty palette is not looked at.
        if (n > 0 && !inside(bent::loadSelfRel(p->bytes() + 8), uint64_t(n) * 4, data, size))
            return "palette outside the resource";
        if (p->getMaterial() == nullptr) return "piece without material";
    }
    return nullptr;
}

}  // namespace twig
