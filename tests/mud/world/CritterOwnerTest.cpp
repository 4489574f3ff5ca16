/*
 * Checks a minimal critter owner: what the base class's defaults answer, and that a weak pointer
 * to the owner turns null once the owner is destroyed.
 */
#include "elem/mud/world/CritterOwner.h"

#include <gtest/gtest.h>

namespace {

struct Spawner : mud::CritterOwner {
    // The index comes back as x, so a position of (4, 2, 3) shows that index 4 was passed on.
    bent::Vec3f getOrigin(int index) override { return bent::Vec3f(float(index), 2, 3); }
    bent::Quat4f getOrientation() override { return bent::Quat4f(); }
    void countDeadCritter(int) override { ++dead; }
    int dead = 0;
};

TEST(CritterOwner, DefaultsAndWeakPointersClearOnDestruction) {
    bent::WeakPtr<mud::CritterOwner> weak;
    {
        Spawner s;
        mud::CritterOwner& owner = s;
        weak = &owner;
        EXPECT_STREQ(owner.getOwnerName(), "");
        EXPECT_FALSE(owner.gluedToOwner(4));
        bent::Vec3f pos;
        bent::Mat4f frame = bent::Mat4f::zero;
        owner.getScriptedPosition(4, &pos, &frame);
        EXPECT_EQ(pos, bent::Vec3f(4, 2, 3));
        EXPECT_EQ(frame, bent::Mat4f::identity);
        owner.uncountCritter(4);
        owner.countDeadCritter(4);
        EXPECT_EQ(s.dead, 1);
        EXPECT_EQ(weak.get(), &owner);
    }
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
