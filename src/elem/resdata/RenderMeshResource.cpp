#include "elem/resdata/RenderMeshResource.h"

#include "elem/bent/core/Die.h"
#include "elem/resdata/GameShaderResource.h"

namespace twig {

const char* RenderMeshResource::findFault(const void* data, size_t size) {
    if (data == nullptr || size < kPrimitiveOffset + MeshPrimitive::kSize)
        return "shorter than its record";
    const RenderMeshResource* r = static_cast<const RenderMeshResource*>(data);
    // A material inside the mesh is checked as one; one in another resource
    // of the file is checked as that resource loads.
    const uint8_t* m = static_cast<const uint8_t*>(r->getMaterial());
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (m != nullptr && m >= b && m < b + size) {
        if (!inside(m, GameShaderResource::kSize, data, size))
            return "material runs outside the mesh";
        if (GameShaderResource::findFault(m, size - static_cast<size_t>(m - b)) != nullptr)
            return "material inside the mesh is bad";
    }
    return MeshPrimitive::findFault(r->getPrimitive(), MeshPrimitive::KIND_DISPLAY_LIST, data,
                                    size);
}

void RenderMeshResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad render mesh: %s.", why);
}

}  // namespace twig
