/*
 * Answers where a view's reticle lies through one replaceable function pointer shared by the whole
 * program, with the view's own axis as the fallback.
 */
#include "main/inventions/FirstPersonView.h"

#include "elem/mud/camera/Camera.h"

namespace game {

namespace {
PointToReticleHook s_pointToReticle = nullptr;
}  // namespace

void setPointToReticleHook(PointToReticleHook hook) { s_pointToReticle = hook; }

bent::Vec3f pointToReticle(mud::Camera* view, const bent::Vec3f& from) {
    if (s_pointToReticle != nullptr) return s_pointToReticle(view, from);
    return view->getOrient().transformYAxis();
}

}  // namespace game
