#include <gtest/gtest.h>

#include <memory>

#include "../../../mud/body/BodyTestSupport.h"
#include "YoungestWorld.h"
#include "elem/mud/body/Body.h"
#include "main/player/youngest/JointConstraintTask.h"
#include "main/player/youngest/StickToCritterTask.h"

namespace {

using namespace youngest;

// The carrier and the carried each with a body of the bones given (parent
// indices, -1 for a root).
class Attachment : public YoungestWorld {
protected:
    void bodies(const std::vector<std::pair<std::string, int>>& carrierBones,
                const std::vector<std::pair<std::string, int>>& carriedBones) {
        carrier = make(species(kSpecies, "pimmet"), Vec3f(10, 0, 0.5f));
        carried = make(carrier->species, Vec3f(0, 0, 0.5f));
        reswrite::ResourceFileWriter w;
        const int a = reswrite::addBody(w, "a", desc(carrierBones), {});
        const int b = reswrite::addBody(w, "b", desc(carriedBones), {});
        data = std::make_unique<bodytest::LoadedData>(w);
        carrier->body = new mud::Body(data->at<twig::BodyResource>(a), &scheduler);
        carried->body = new mud::Body(data->at<twig::BodyResource>(b), &scheduler);
    }
    static reswrite::BodyDesc desc(const std::vector<std::pair<std::string, int>>& bones) {
        reswrite::BodyDesc d;
        for (const auto& b : bones) {
            reswrite::BoneDesc bone;
            bone.name = b.first;
            bone.parent = b.second;
            d.bones.push_back(bone);
        }
        return d;
    }
    ~Attachment() override {
        // The bodies go before the data they were made from.
        for (game::Critter* c : {carrier, carried}) {
            if (c == nullptr) continue;
            delete c->body;
            c->body = nullptr;
        }
    }
    static bent::Mat4f translation(const Vec3f& t) {
        bent::Mat4f m = bent::Mat4f::identity;
        m.setRow(3, t);
        return m;
    }
    // The tasks run on a scheduler of their own, so the critters' own
    // skeleton updates leave the poses set here alone.
    void run() { tasks.runTo(tasks.nextFrame + 1, 1.0f); }
    bent::Scheduler tasks;

    game::Critter* carrier = nullptr;
    game::Critter* carried = nullptr;
    std::unique_ptr<bodytest::LoadedData> data;
};

TEST_F(Attachment, TheCarriedChildRidesTheCarriersBoneUntilTheCarrierGoes) {
    bodies({{"spine0", -1}}, {{"spine0", -1}});
    carrier->alpha = 0.25f;
    carrier->body->getBone("spine0")->world = translation(Vec3f(0, -0.5f, 1));
    carrier->registerAttachedCritter(carried);
    auto* task = new game::StickToCritterTask(&tasks, 9, carried, carrier, "spine0");
    task->scheduleSoon();
    run();
    EXPECT_FLOAT_EQ(carried->alpha, 0.25f);
    // Worked out by hand: the carrier stands at (10, 0, 0.5) unturned and
    // unscaled, so its bone at (0, -0.5, 1) is at (10, -0.5, 1.5); the
    // carried child's centre is its body's height above that, 2 x 0.25.
    const Vec3f want(10.0f, -0.5f, 2.0f);
    EXPECT_NEAR(carried->getPos().x, want.x, 1e-4f);
    EXPECT_NEAR(carried->getPos().y, want.y, 1e-4f);
    EXPECT_NEAR(carried->getPos().z, want.z, 1e-4f);
    EXPECT_TRUE(task->isScheduled());

    delete carrier->body;
    carrier->body = nullptr;
    delete carrier;
    carrier = nullptr;
    run();
    EXPECT_FALSE(task->isScheduled());
    delete task;  // nothing left to deregister from
}

TEST_F(Attachment, AJointCopiesTheCarriersPoseAndKeepsTheRootsOwn) {
    bodies({{"spine0", -1}, {"spine1", 0}}, {{"spine0", -1}, {"spine1", 0}});
    mud::Bone* from = carrier->body->getBone("spine1");
    from->local = translation(Vec3f(0, 0, 2));
    from->world = translation(Vec3f(0, 0, 3));
    mud::Bone* root = carried->body->getBone("spine0");
    root->local = translation(Vec3f(1, 0, 0));
    game::JointConstraintTask task(&tasks, 9, carried, carrier, "spine1");
    task.scheduleSoon();
    run();
    const mud::Bone* to = carried->body->getBone("spine1");
    EXPECT_EQ(to->localFrozen, 1);
    EXPECT_EQ(to->local.getRow(3), Vec3f(0, 0, 2));
    EXPECT_EQ(root->world.getRow(3), Vec3f(1, 0, 0));  // the root keeps its pose
    EXPECT_EQ(to->world.getRow(3), Vec3f(1, 0, 2));    // below the root
    EXPECT_TRUE(task.isScheduled());
}

TEST_F(Attachment, WithoutTheBoneNothingMovesAndTheTasksWait) {
    bodies({{"hips", -1}}, {{"spine0", -1}});
    game::StickToCritterTask stick(&tasks, 9, carried, carrier, "spine0");
    game::JointConstraintTask joint(&tasks, 9, carried, carrier, "spine0");
    stick.scheduleSoon();
    joint.scheduleSoon();
    run();
    run();
    EXPECT_EQ(carried->getPos(), Vec3f(0, 0, 0.5f));
    EXPECT_EQ(carried->body->getBone("spine0")->localFrozen, 0);
    EXPECT_TRUE(stick.isScheduled());
    EXPECT_TRUE(joint.isScheduled());
}

}  // namespace
