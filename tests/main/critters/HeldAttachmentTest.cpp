/*
 * Checks what a critter does with the things it holds, both the invention in its hand and its
 * stilts. A Recorder stands in for the held thing and writes each call it gets to a log owned by
 * the test, so the order of calls can be compared as a list of words. The log is declared outside
 * the Recorder because the last entry, "deleted", is written by the destructor and read after the
 * object is gone.
 */
#include <string>
#include <vector>

#include "CritterWorld.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/HeldAttachment.h"

namespace {

using bent::Vec3f;

// What the critter does with the things it holds, told to a log.
class Recorder : public game::HeldAttachment {
public:
    // The log is borrowed and has to outlive the Recorder. The flag is the answer that
    // canBePutAway() gives.
    Recorder(std::vector<std::string>* log, bool putAway = false) : log_(log), putAway_(putAway) {}
    ~Recorder() override { log_->push_back("deleted"); }
    void show() override { log_->push_back("shown"); }
    void setOpacity(float) override { log_->push_back("faded"); }
    bool canBePutAway() const override { return putAway_; }
    void followAnim(int id, unsigned int) override {
        log_->push_back("anim " + std::to_string(id));
    }
    // Retracting is complete at once, so areFullyRetracted() turns true without any ticks in
    // between.
    void retract() override {
        retracted_ = true;
        log_->push_back("retracted");
    }
    bool areFullyRetracted() const override { return retracted_; }

private:
    std::vector<std::string>* log_;
    bool putAway_;
    bool retracted_ = false;
};

class HeldAttachmentTest : public CritterWorld {
protected:
    game::Critter* kid() {
        return make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"),
                    Vec3f(0, 0, 1));
    }
};

// The critter shows what it takes up, passes its animations on, deletes
// what it replaces and what an animation that puts things away removes.
TEST_F(HeldAttachmentTest, TheCritterShowsAnimatesAndDeletesWhatItHolds) {
    // The script lists animations by name, so the id is turned into its name. Listing idle makes
    // it the animation that puts things away in this test.
    const std::string idle = game::critteranim::name(game::anims::IDLE);
    ASSERT_EQ(
        mud::lua_dostring(g_LuaState,
                          ("inventions = { forceDeactivateAnims = { '" + idle + "' } }").c_str()),
        0);
    game::Critter* k = kid();
    std::vector<std::string> first, second;
    // The critter takes ownership of the Recorder; the test does not delete it.
    k->attachReadyMadeThing(new Recorder(&first));
    EXPECT_EQ(first, std::vector<std::string>{"shown"});
    EXPECT_EQ(k->getInvention(), nullptr) << "no invention of the inventions' kind";
    k->setAnim(game::anims::WALK, 0, 0);
    EXPECT_EQ(first.back(), "anim " + std::to_string(game::anims::WALK));
    // One that cannot be put away stays through the put-away animation.
    k->setAnim(game::anims::IDLE, 0, 0);
    EXPECT_EQ(first.back(), "anim " + std::to_string(game::anims::IDLE));
    k->attachReadyMadeThing(new Recorder(&second, true));
    EXPECT_EQ(first.back(), "deleted");
    k->setAnim(game::anims::WALK, 0, 0);
    k->setAnim(game::anims::IDLE, 0, 0);
    // There is no entry for the idle animation: the thing is deleted instead of being told to
    // follow it.
    EXPECT_EQ(second, (std::vector<std::string>{
                          "shown", "anim " + std::to_string(game::anims::WALK), "deleted"}));
    // The field itself is checked, since getInvention() gives null for a Recorder even while it is
    // held.
    EXPECT_EQ(k->invention, nullptr);
    delete k;
}

TEST_F(HeldAttachmentTest, TheStiltsRetractAndGoWithTheCritter) {
    game::Critter* k = kid();
    EXPECT_TRUE(k->areStiltsFullyRetracted()) << "no stilts";
    std::vector<std::string> log;
    // Set directly, not through attachReadyMadeThing(), so the log has no "shown" entry.
    k->stiltPair = new Recorder(&log);
    EXPECT_EQ(k->getStilts(), nullptr) << "no stilts of the inventions' kind";
    EXPECT_FALSE(k->areStiltsFullyRetracted());
    k->retractStilts();
    EXPECT_TRUE(k->areStiltsFullyRetracted());
    // The critter deletes its stilts with itself, so the log is compared after this line.
    delete k;
    EXPECT_EQ(log, (std::vector<std::string>{"retracted", "deleted"}));
}

}  // namespace
