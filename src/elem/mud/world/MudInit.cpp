#include "elem/mud/world/MudInit.h"

#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/Features.h"

namespace mud {

void mudInit() {
    featuresInit();
    initDarkShader();
    Shadow::initShadows();
}

}  // namespace mud
