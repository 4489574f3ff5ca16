#pragma once

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/mud/body/AnimFlags.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/inventions/Invention.h"

namespace mud {
class Body;
class Sound;
}  // namespace mud
namespace twig {
class BodyAnimResource;
class NodeGraphResource;
class SoundDataResource;
}  // namespace twig

namespace game {

// An invention whose graph holds a skinned body that plays, in step with
// its critter, the animation of the same name from its own set, with that
// animation's effect and sound variants.
//
// Settled here:
// - The previous animation's sound fades linearly in gain from its volume
//   to silence over 1.5 s (the critter's own fade), not in one tick.
// - A looping sound that stops is replaced by a new variant; a replacement
//   that never got to play (no voice) is not retried until the next
//   animation change.
// - Variant names are built in 260 characters; a name that would be cut
//   is skipped.
// - With no active camera the sound is positional.
class BonedInvention : public Invention {
public:
    static constexpr int kVariants = 20;

    BonedInvention(Critter* owner, const char* name);
    ~BonedInvention() override;

    BonedInvention* isBonedInvention() override { return this; }

    // Finds the body of the graph's transform node of that name.
    void setBodyEffectNode(const char* nodeName);
    virtual void setAnim(int animId, unsigned int flags);
    // Not const: the body's own nodes answer first, then the critter's.
    virtual int findEffectInput(const char* inputName);
    virtual void getEffectInput(int input, mud::GenericTransform* t);
    using Invention::findEffectInput;
    using Invention::getEffectInput;

    bool animFinished() const;
    // Without a body of its own: the child's progress while the child plays
    // the same animation, else 0.
    float animProgress() const;
    void setAnimProgress(float f);
    static bool animCyclesMatch(int a, int b);
    void updateAnimSound() override;
    // Plays the holder's animation while it follows the holder.
    void followAnim(int animId, unsigned int flags) override {
        if (followsCritter != 0) setAnim(animId, flags);
    }

    twig::NodeGraphResource* getAnimEffect(int animId) const;
    twig::SoundDataResource* getAnimSound(int animId) const;
    void setAnimEffect(twig::NodeGraphResource* graph);
    void setAnimSound(twig::SoundDataResource* sound, bool loop);

    // The loaded variants of "<prefix>sounds/<fx_><anim>" and its lettered
    // forms; the letter 'a' missing ends the search.
    static int collectVariants(const char* prefix, const char* animName, bool effects,
                               void* out[kVariants]);

    bent::PathString animPrefix;
    mud::Body* body = nullptr;
    int currentAnim = -1;
    mud::EffectHandle animEffect;
    twig::BodyAnimResource* currentAnimResource = nullptr;
    mud::Sound* currentSound = nullptr;
    mud::Sound* previousSound = nullptr;
    int followsCritter = 1;
    bool currentSoundLooping = false;
    bool soundRetried = false;
};

}  // namespace game
