/*
 * Each manipulate pass walks the block's live records and edits them in place for one update
 * delta. Centres and axes are first carried into system space, so particle values need no
 * conversion. The accelerator, gravity and the deflectors change velocity alone and leave the move
 * to the integrator. The deflectors therefore test where a particle would be one step ahead.
 */
#include "elem/mud/particles/PManipulators.h"

#include <cfloat>

#include "elem/mud/particles/PSystem.h"

namespace mud {

// Row 2 is the row systemAxis reads, so a component given this transform acts along dir.
void getUpToDirectionTransform(const bent::Vec3f& dir, bent::Mat4f* out) {
    bent::Vec3f z = dir.normalized();
    bent::Vec3f x = bent::orthogonalVector(z).normalized();
    bent::Vec3f y = bent::cross(z, x);
    *out = bent::Mat4f::identity;
    out->setRow(0, x);
    out->setRow(1, y);
    out->setRow(2, z);
}

void PIntegrator::manipulate(PBlock* block, const PSystem* system) const {
    const float dt = system->getUpdateDelta();
    for (Particle *p = block->begin(), *end = block->end(); p != end; ++p) {
        p->position.x += p->velocity.x * dt;
        p->position.y += p->velocity.y * dt;
        p->position.z += p->velocity.z * dt;
        p->age += dt;
    }
}

PAccelerator::PAccelerator() : nearMagnitude(5), farMagnitude(5), maxDistance(0) {}
PAccelerator::PAccelerator(float m) : nearMagnitude(m), farMagnitude(m), maxDistance(0) {}
PAccelerator::PAccelerator(const bent::Vec3f& acc) : maxDistance(0) {
    bent::Mat4f m;
    getUpToDirectionTransform(acc, &m);
    setTransform(m);
    // The transform holds only the direction, so the strength goes here: (0, -10, 0) gives the
    // axis (0, -1, 0) and both magnitudes 10.
    nearMagnitude = farMagnitude = acc.length();
}

void PAccelerator::manipulate(PBlock* block, const PSystem* system) const {
    const float dt = system->getUpdateDelta();
    bent::Vec3f a = systemAxis(system);
    // Without a range the push is the same everywhere: the centre and farMagnitude play no part.
    if (maxDistance <= 0.0f) {
        bent::Vec3f dv = a * (nearMagnitude * dt);
        for (Particle* p = block->begin(); p != block->end(); ++p) p->velocity += dv;
        return;
    }
    bent::Vec3f o = systemCentre(system);
    float max2 = maxDistance * maxDistance;
    float grade = (farMagnitude - nearMagnitude) / maxDistance;
    for (Particle* p = block->begin(); p != block->end(); ++p) {
        float d2 = bent::distanceSquared(p->position, o);
        if (d2 > max2) continue;
        // Linear from near at the centre to far at maxDistance: near 10, far 2 and range 4 give a
        // grade of -2, so about 4 at distance 3.
        float mag = bent::fastSqrt(d2) * grade + nearMagnitude;
        p->velocity += a * (dt * mag);
    }
}

PGravity::PGravity() : magnitude(5), maxDistance(0) {}
PGravity::PGravity(const bent::Vec3f& centre, float m) : magnitude(m), maxDistance(0) {
    bent::Mat4f t = bent::Mat4f::identity;
    t.setTranslation(centre);
    setTransform(t);
}

void PGravity::manipulate(PBlock* block, const PSystem* system) const {
    const float k = magnitude * system->getUpdateDelta();
    bent::Vec3f o = systemCentre(system);
    const bool all = maxDistance <= 0.0f;
    float max2 = maxDistance * maxDistance;
    for (Particle* p = block->begin(); p != block->end(); ++p) {
        bent::Vec3f v = o - p->position;
        float d2 = v.lengthSquared();
        if (!all && d2 > max2) continue;
        // v is not made unit length, so the pull falls with distance, not its square: magnitude 5
        // at distance 2 adds about 2.5 x dt. The small term keeps the division finite at the
        // centre.
        p->velocity += v * (k / (d2 + 0.001f));
    }
}

PVortex::PVortex() : radius(0) {}

void PVortex::manipulate(PBlock* block, const PSystem* system) const {
    const float dt = system->getUpdateDelta();
    bent::Vec3f o = systemCentre(system);
    bent::Vec3f a = systemAxis(system).normalized();
    // A zero axis defines no circle to follow.
    if (a.lengthSquared() == 0.0f) return;
    float rMax2 = radius > 0.0f ? radius * radius : FLT_MAX;
    for (Particle* p = block->begin(); p != block->end(); ++p) {
        bent::Vec3f d = p->position - o;
        bent::Vec3f r = d - a * bent::dot(a, d);
        float r2 = r.lengthSquared();
        // Particles on the axis are left out, as r2 divides below; the negated test also skips a
        // NaN.
        if (!(r2 > 1e-6f && r2 <= rMax2)) continue;
        bent::Vec3f w = bent::cross(a, r);
        // w is tangent to the circle and as long as r, so this is the angular speed: radius 2 and
        // tangential speed 6 give 12 / 4 = 3 radians per second.
        float omega = bent::dot(p->velocity, w) / r2;
        bent::Vec3f vt = w * omega;
        // Only the axial and radial motion goes in a straight line; the rotation below supplies
        // the tangential part.
        bent::Vec3f d1 = d + (p->velocity - vt) * dt;
        bent::Mat4f rot;
        rot.loadRotate(a, omega * dt);
        bent::Vec3f d2 = rot.transformVector(d1);
        p->velocity = rot.transformVector(p->velocity);
        // One step of the turned velocity is taken off because the integrator adds it when it next
        // runs. With the same dt and an unchanged velocity the particle then lands on o + d2.
        p->position = o + d2 - p->velocity * dt;
    }
}

PPlaneDeflector::PPlaneDeflector() : normalFactor(1), tangentalFactor(1) {}
PPlaneDeflector::PPlaneDeflector(const bent::Plane4f& plane, float nf, float tf)
    : normalFactor(nf), tangentalFactor(tf) {
    bent::Mat4f m;
    getUpToDirectionTransform(plane.normal, &m);
    // The plane's point nearest the origin, for a unit normal: normal (0, 1, 0) with d = -3 gives
    // (0, 3, 0).
    m.setTranslation(plane.normal * -plane.d);
    setTransform(m);
}

void PPlaneDeflector::manipulate(PBlock* block, const PSystem* system) const {
    const float dt = system->getUpdateDelta();
    bent::Vec3f o = systemCentre(system);
    bent::Vec3f a = systemAxis(system).normalized();
    const float d0 = -bent::dot(a, o);
    const float ax = a.x, ay = a.y, az = a.z;
    const float tf = tangentalFactor, nf = normalFactor;
    for (Particle *p = block->begin(), *end = block->end(); p != end; ++p) {
        const float vx = p->velocity.x, vy = p->velocity.y, vz = p->velocity.z;
        const float va = vx * ax + vy * ay + vz * az;
        // Particles already moving away are left alone, so one behind the plane is not turned back
        // into it.
        if (!(va < 0.0f)) continue;
        const float next =
            p->position.x * ax + p->position.y * ay + p->position.z * az + va * dt + d0;
        if (next > 0.0f) continue;
        // v_t x tf - v_n x nf, with v_n = a (v . a).
        const float k = -va * (tf + nf);
        // With normal y, velocity (3, -4, 0), tf 0.5 and nf 0.25, k is 3 and the result is (1.5,
        // 1, 0): half the slide and a quarter of the impact speed, reversed.
        p->velocity.x = vx * tf + ax * k;
        p->velocity.y = vy * tf + ay * k;
        p->velocity.z = vz * tf + az * k;
    }
}

PSphereDeflector::PSphereDeflector() : radius(0.5f), normalFactor(1), tangentalFactor(1) {}

void PSphereDeflector::manipulate(PBlock* block, const PSystem* system) const {
    const float dt = system->getUpdateDelta();
    bent::Vec3f o = systemCentre(system);
    float r2 = radius * radius;
    for (Particle* p = block->begin(); p != block->end(); ++p) {
        bent::Vec3f q = p->position + p->velocity * dt - o;
        float qv = bent::dot(q, p->velocity);
        float q2 = q.lengthSquared();
        // Only inward motion that ends inside the sphere bounces; a particle exactly at the centre
        // has no normal and would divide by zero.
        if (!(qv < 0.0f) || q2 > r2 || q2 == 0.0f) continue;
        // q = (0.4, 0, 0) and velocity (-2, 1, 0) give vn = (-2, 0, 0); with both factors 1 the
        // particle leaves at (2, 1, 0).
        bent::Vec3f vn = q * (qv / q2);
        bent::Vec3f vt = p->velocity - vn;
        p->velocity = vt * tangentalFactor - vn * normalFactor;
    }
}

}  // namespace mud
