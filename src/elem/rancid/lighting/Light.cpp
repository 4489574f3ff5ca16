#include "elem/rancid/lighting/Light.h"

#include <vector>

namespace rancid {

namespace {
constexpr int kInitialLights = 16;
std::vector<Light*> s_lightList;
std::vector<int> s_staticIndexList;
}  // namespace

void Light::initLights() {
    s_lightList.reserve(kInitialLights);
    s_staticIndexList.reserve(kInitialLights);
}

int Light::getLightListCapacity() { return static_cast<int>(s_lightList.capacity()); }
int Light::getStaticIndexListCapacity() { return static_cast<int>(s_staticIndexList.capacity()); }

}  // namespace rancid
