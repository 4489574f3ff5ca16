#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace game {
class Critter;
}

namespace mud {

class Renderable;

// The ten values an effect and its driver exchange each way.
struct EffectIOArray {
    float values[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    float& operator[](int i) { return values[i]; }
    float operator[](int i) const { return values[i]; }
};

// A transform as drivers and transform nodes hand it over; each part is
// valid only with its flag.
struct GenericTransform {
    bent::Mat4f matrix;
    bent::Quat4f rotation;
    float translation[4] = {0, 0, 0, 0};
    bent::Vec3f scale;
    uint32_t hasComponents = 0;
    uint32_t hasMatrix = 0;
};

// What carries an effect: it tells the effect where it is, which cells it
// is in, its named input transforms and its ten inputs, and hears the
// effect's ten outputs. Input numbers are the driver's own; 0 means none.
class EffectDriver : public bent::Weakable {
public:
    EffectDriver() = default;
    EffectDriver(const EffectDriver&) = delete;
    EffectDriver& operator=(const EffectDriver&) = delete;

    virtual void getEffectOrigin(bent::Mat4f* origin) const;
    virtual void getEffectCells(twig::CellSet* cells) const = 0;
    virtual void getEffectIOArrayInput(EffectIOArray* in) const;
    virtual void onEffectOutputChanged(const EffectIOArray& out);
    virtual int findEffectInput(const char* name) const;
    virtual void getEffectInput(int input, GenericTransform* t) const;
    virtual int getNumEffectInputs();
    virtual int getEffectInputBase();
    virtual void registerEffectRenderable(Renderable* r);
    virtual void deregisterEffectRenderable(Renderable* r);
    virtual game::Critter* isCritter();
    // Empties the weak pointers to the driver.
    virtual ~EffectDriver();
};

}  // namespace mud
