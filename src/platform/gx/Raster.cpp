#include "platform/gx/Raster.h"

#include "platform/gx/GX.h"
#include "platform/gx/GXInternal.h"

namespace gx {

void initPixelState() {}

void rasterTriangle(const RasterVertex&, const RasterVertex&, const RasterVertex&, int, int) {}

void rasterFinish() {}

}  // namespace gx
