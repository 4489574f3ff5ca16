#include "elem/mud/camera/CameraStack.h"

#include <algorithm>

namespace mud {

void CameraStack::push(Camera* camera) {
    remove(camera);
    cameras.push_back(camera);
}

void CameraStack::remove(Camera* camera) {
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

bool CameraStack::contains(const Camera* camera) const {
    return std::find(cameras.begin(), cameras.end(), camera) != cameras.end();
}

}  // namespace mud
