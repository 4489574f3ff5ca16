/*
 * Validates each 'surf' resource as it loads and then announces it through noteSurfaceLoaded,
 * which is told of the unload as well.
 */
#include "elem/mud/render/SurfaceLoadHook.h"

#include "elem/mud/render/MeshLoadHook.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "elem/resdata/SurfaceResource.h"

namespace mud {

namespace {

class SurfaceLoadHook : public ResourceLoadHookBase {
public:
    SurfaceLoadHook() : ResourceLoadHookBase(twig::makeTag('s', 'u', 'r', 'f')) {}
    void onLoad(void* data, int size) override {
        // A negative size becomes 0, as the cast to size_t would turn it into a huge length.
        twig::SurfaceResource::validate(data, size < 0 ? 0 : static_cast<size_t>(size));
        noteSurfaceLoaded(data, true);
    }
    void onUnload(void* data, int) override { noteSurfaceLoaded(data, false); }
};

}  // namespace

void installSurfaceLoadHook() { static SurfaceLoadHook hook; }

}  // namespace mud
