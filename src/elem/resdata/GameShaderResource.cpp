#include "elem/resdata/GameShaderResource.h"

#include <cmath>

#include "elem/bent/core/Die.h"

namespace twig {

bool GameShaderResource::isKnownBlend(int blend) {
    return (blend >= 0 && blend <= 6) || blend == 10 || blend == kFollowAlpha;
}

const char* GameShaderResource::findFault(const void* data, size_t size) {
    if (data == nullptr || size < kSize) return "shorter than a material";
    const GameShaderResource* r = static_cast<const GameShaderResource*>(data);
    int af = r->getAlphaFunc();
    if (!((af >= 0 && af <= 8) || af == kFollowAlpha)) return "unknown alpha function";
    if (!isKnownBlend(r->getBlend())) return "unknown blend mode";
    float glow = r->getGlowIntensity();
    if (!(glow >= 0.0f) || !std::isfinite(glow)) return "glow intensity negative or not finite";
    int tc = r->getTextureCount();
    if (tc < 0 || tc > kMaxTextures) return "texture count outside 0..4";
    if (r->getKind() == kWaterKind) {
        float s = r->getSlotScale(0);
        if (s == 0.0f || !std::isfinite(s)) return "water wavelength 0 or not finite";
    }
    return nullptr;
}

void GameShaderResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad material: %s.", why);
}

}  // namespace twig
