#pragma once

#include <map>
#include <string>
#include <vector>

#include "elem/bent/data/FString.h"
#include "elem/mud/effects/EffectDriver.h"
#include "main/critters/CritterLink.h"
#include "main/critters/HeldAttachment.h"

namespace bent {
struct ControllerState;
}

namespace mud {
class EffectHandle;
class Renderable;
}  // namespace mud

namespace game {

class BonedInvention;
class Critter;

// What a critter holds or wears and shows through one effect graph drawn at
// one of the critter's body nodes. It forwards the graph's node queries to
// its critter and hands the graph its ten inputs. Kinds are made by name
// through the factories registered for them.
//
// The owner is a weak link: a thrown item's invention (after extractEffect)
// or one deleted while its critter is being torn down can outlive it, so
// every operation that asks the owner tests it and answers "no cell, no
// input" without one.
class Invention : public mud::EffectDriver, public HeldAttachment {
public:
    using Factory = Invention* (*)(Critter* owner, const char* name);

    Invention(Critter* owner, const char* name);
    ~Invention() override;

    // A second registration of a name replaces the first.
    static void registerInventionFactory(const char* name, Factory make);
    // Null for a name with no factory (an unknown name is not remembered).
    static Invention* newInvention(const char* name, Critter* owner);
    // Forgets every registration (for tests).
    static void clearRegistry();
    // Every registration, name to factory. exchangeRegistry puts `next` in
    // place and returns the registrations that were, so a set of a test's
    // own can stand while the started game's waits.
    using Registry = std::map<std::string, Factory>;
    static Registry exchangeRegistry(Registry next);

    // The attach node's world matrix, growing the invention in over 0.25 s;
    // the owner's world matrix without that node.
    void getEffectOrigin(bent::Mat4f* out) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;
    int findEffectInput(const char* name) const override;
    void getEffectInput(int input, mud::GenericTransform* t) const override;
    void registerEffectRenderable(mud::Renderable* r) override;
    void deregisterEffectRenderable(mud::Renderable* r) override;

    // Starts "inventions/<name>/fx_<name>".
    void show() override;
    virtual void onInput(bent::ControllerState& state) = 0;
    virtual void activate();
    virtual void deactivate();
    virtual bool isActive() = 0;
    virtual bool canActivate() = 0;
    bool isWeapon() const override;
    bool canBePutAway() const override;
    void setOpacity(float opacity) override;
    virtual BonedInvention* isBonedInvention();
    Invention* asInvention() override { return this; }

    // Hands the effect over to the caller, detached from this driver.
    mud::EffectHandle* extractEffect();

    const char* getName() const override { return name.c_str(); }
    Critter* getOwner() const { return owner.get(); }
    void setAttachNode(const char* node);

    static constexpr int kEffectInputs = 10;

protected:
    // The owner's world matrix into world (identity without an owner) and
    // the local matrix of its effect input into node; false, node untouched,
    // without an owner, an input (0) or a transform on it.
    bool ownerNodeMatrix(int input, bent::Mat4f* node, bent::Mat4f* world) const;

public:
    mutable float growFactor = 0.0f;
    CritterLink owner;
    mud::EffectHandle* effect = nullptr;
    int state = 0;
    bent::FString<80> name;
    bent::FString<20> attachNode;
    float effectInputs[kEffectInputs] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<mud::Renderable*> renderables;
};

// Tuning of the inhaler family and the bopper, from the script table
// "inventions" (subtables "inhaler" and "bopper"). Every field holds its
// default unless the table gives a good value.
struct InventionData {
    float refireTime;
    int maxInhaleTime;  // ticks
    float inhalerRadius;
    float inhalerRange;
    float exhaleSpeed;
    float ocularSpeed;
    float exhalePitch;
    float maxPullSpeed;
    int inhaleDelay;  // ticks
    float inhalerTargetAngle;
    float inhalerTargetRange;

    float bopperRadius;
    float bopperRefireDelay;
    int bopperDamage;
    float bopperTargetAngle;
    float bopperTargetRange;

    // With ticksPerSecond <= 0, the game scheduler's rate (30 without one).
    static void init(float ticksPerSecond = 0.0f);
    static InventionData* getInventionData();
};

}  // namespace game
