#pragma once

#include "main/content/TandrelPlatform.h"

namespace game {

// A platform that passes the hits it takes on to the children's shared
// health ("hurt_the_kids"), at most once every kCooldown seconds. Every
// message still reaches the platform's node.
//
// Settled here: the level restarts only on the hit that takes the health
// from above 0 to 0, so two such platforms in one tick (or one and
// another death) ask once.
class HurtTheKidsPlatform : public TandrelPlatform {
public:
    static constexpr float kCooldown = 2.0f;

    static mud::Platform* newHurtTheKidsPlatform(const mud::PlatformInit& init);

    explicit HurtTheKidsPlatform(const mud::PlatformInit& init);
    ~HurtTheKidsPlatform() override = default;

    void updateTask() override;
    void onMessage(const mud::Message& message) override;

    float cooldown = 0.0f;
};

}  // namespace game
