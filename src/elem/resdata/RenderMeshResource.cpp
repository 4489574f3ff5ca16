#include "elem/resdata/RenderMeshResource.h"

#include "elem/bent/core/Die.h"

namespace twig {

const char* RenderMeshResource::findFault(const void* data, size_t size) {
    if (data == nullptr || size < kPrimitiveOffset + MeshPrimitive::kSize)
        return "shorter than its record";
    const RenderMeshResource* r = static_cast<const RenderMeshResource*>(data);
    // The material may lie in another resource of the file.
    return MeshPrimitive::findFault(r->getPrimitive(), MeshPrimitive::KIND_DISPLAY_LIST, data,
                                    size);
}

void RenderMeshResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad render mesh: %s.", why);
}

}  // namespace twig
