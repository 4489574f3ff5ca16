#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/world/Coords.h"

// A camera that stays where it is put, looking at a point: a test's view
// of a place that no player camera moves away from.
class Watcher : public mud::Camera {
public:
    Watcher(const bent::Vec3f& eye, const bent::Vec3f& at, mud::Cell* cell) {
        warp(eye, mud::coords::orient(at - eye, 0.0f), cell);
    }
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override { keepFinitePose(); }
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};
