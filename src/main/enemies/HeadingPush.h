#pragma once

namespace game {

// A wish for a heading (radians) with a weight; weight 0 is no wish and its
// heading is not used. A plain value: users set both fields.
struct HeadingPush {
    float heading;
    float weight;

    // Blends other into this one, the short way round the circle, by
    // other's share of the summed weight: several wishes compiled in turn
    // give a running weighted average that depends on their order.
    void compile(HeadingPush other);
};

// a wrapped into [-pi, pi), with 2 pi taken as pi - (-pi) in single
// precision so that the seam falls where the steering expects it.
float wrapHeading(float a);

}  // namespace game
