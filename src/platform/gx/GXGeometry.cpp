#include "platform/gx/GX.h"
#include "platform/gx/GXInternal.h"

namespace gx {

void initGeometryState() {}

}  // namespace gx
