/*
 * Plays footsteps through the real sound system, records the mix to a WAV file and tells from its
 * pitch and timing which sound was played and when. The fixture loads one sine per sound and a
 * script that ties grounds and species to footfall sets; helpers then build a platform with a
 * named ground, make a walker and measure a step. A step uses the set named by ground and species,
 * falls back to the walker's own walk sounds if there is no such set, and may end in silence. The
 * last test enters through the walking code.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/world/Features.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelPlatform.h"
#include "main/content/TandrelPlatformNode.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/FootFallData.h"
#include "main/critters/Species.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/GroundControlBase.h"
#include "mud/world/TestWorld.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"
#include "reswrite/SoundWriter.h"
#include "support/DiscFolder.h"
#include "support/ResourceManagerScope.h"

namespace {

using bent::Vec3f;

// About 59.94 frames a second, so the 15 frames between two steps last 0.25025 s.
constexpr double kSecondsPerFrame = 1001.0 / 60000.0;

// Footfall sets and walk sounds of one pitch each, so that the mix tells
// which one a step played.
struct Tone {
    const char* name;
    // The pitches lie at least 100 Hz apart and the tests allow 10, so one sound cannot pass for
    // another.
    double hz;
} const kTones[] = {
    {"ff/quessa", 400},
    {"ff/tobrek", 300},
    {"characters/frog/sounds/walkl", 600},
    {"characters/frog/sounds/walkr", 800},
    {"ff/frog", 500},
};

class FootfallTest : public ::testing::Test {
protected:
    FootfallTest() {
        mud::featuresInit();
        game::customFeaturesInit();
        game::critteranim::setupDefaultInfo();
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        mud::initLua();
        mud::initializeSoundSystem(nullptr);
        mud::set3dListener(Vec3f(), bent::Quat4f(), Vec3f());
        reswrite::ResourceFileWriter w;
        for (const Tone& t : kTones)
            reswrite::addSound(w, t.name, reswrite::makeSine(32000, t.hz, 0.08, 0.5),
                               reswrite::SoundEncoding::Adpcm);
        disc.write("steps.res", w.build());
        tandrel::loadResFile("steps.res", 1, 0);
        // Sets are keyed by ground and species. There is none for "stone", which forces the
        // fallback, and mud_frog has no sfx1 although it names a sound as sfx3.
        EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                    "species = { quessa = {}, tobrek = {}, frog = {} }"
                                    " footfalls = { grass_quessa = { sfx1 = 'ff/quessa' },"
                                    " grass_tobrek = { sfx1 = 'ff/tobrek' },"
                                    " grass_frog = { sfx1 = 'ff/frog' },"
                                    " mud_frog = { fx2 = 'fx/none', sfx3 = 'ff/frog' } }"),
                  0);
        // Species and footfall sets are set up from the script tables, so this comes after the
        // script has run.
        game::Species::init();
        game::FootFallData::init();
        // The process id keeps test processes that run side by side from writing to the same file.
        wav = ::testing::TempDir() + "footfalls" + std::to_string(getpid()) + ".wav";
    }
    ~FootfallTest() override {
        // Sounds are stopped first and given four frames to run out, before the critters, the
        // footfall data and the sound file they came from are taken away. Lua is closed last,
        // after the species and sets made from its tables.
        mud::stopAllSounds(true);
        frames(4);
        for (game::Critter* c : critters) delete c;
        graph.reset();
        for (auto& b : graphBytes) mud::NodeResourceCheck::noteUnloaded(b.data());
        game::FootFallData::uninit();
        game::Species::destroyAll();
        tandrel::unloadResFile("steps.res");
        resources.stop();
        axhost::closeWavFile();
        std::remove(wav.c_str());
        mud::closeLua();
    }

    // A platform whose node names the ground's footfall set.
    game::TandrelPlatform* platform(const char* ground) {
        // Each call replaces the graph, so a platform returned earlier is gone. With a null ground
        // the node carries no footfall string at all.
        reswrite::PlatformDesc p;
        p.parent = -1;
        p.meshCount = 1;
        p.meshBoxes = {{Vec3f(-1, -1, 0), Vec3f(1, 1, 1)}};
        reswrite::CollisionMeshDesc floor;
        floor.classBits = 0x8000;
        // A square of 2 by 2 at height 0, cut into two triangles along the diagonal from corner 0
        // to corner 2.
        floor.vertices = {Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0)};
        floor.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        p.collision = reswrite::makeCollisionSection({floor});
        p.collide = "all";
        p.touch = "player";
        p.type = "floor";
        reswrite::NodeDesc n;
        n.type = "platform";
        n.name = "floor";
        n.values.assign(26, 0.0f);
        n.values[0] = 1;
        n.values[mud::PlatformNode::GAME_VISIBLE] = 1;
        n.values[mud::PlatformNode::GAME_SOLID] = 1;
        if (ground != nullptr) n.customStrings = {{"tandrelFootfall", ground}};
        n.typeData = reswrite::platformData(p);
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(n);
        graphBytes.push_back(reswrite::makeNodeGraph(d).bytes);
        mud::NodeResourceCheck::noteLoaded(graphBytes.back().data(), graphBytes.back().size());
        graph.reset(new mud::NodeGraph(&world.scheduler, 4));
        EXPECT_TRUE(graph->init(twig::NodeGraphResource::at(graphBytes.back().data()), nullptr,
                                twig::CellSet(), nullptr, &allocator));
        mud::PlatformNode* node = graph->getNode(0)->isPlatformNode();
        // The cast relies on the Tandrel node types having been registered in the constructor. A
        // node that is no platform gives null, which callers test for.
        return node != nullptr ? static_cast<game::TandrelPlatform*>(node->getPlatform()) : nullptr;
    }
    game::Critter* walker(const char* species) {
        game::CritterInit init;
        init.species = game::Species::byName(species);
        init.position = Vec3f(0, 0, 1);
        // The fixture owns the critter and deletes it in its destructor; tests must not.
        critters.push_back(new game::Critter(init));
        return critters.back();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) bent::waitForNextFrame();
    }
    // The mix of the next n frames after a step.
    wavprobe::Wav listen(int n) {
        // Recording starts after the step was asked for, since the sound is mixed in the frames
        // that follow. The file has to be closed before it is read back.
        EXPECT_TRUE(axhost::openWavFile(wav.c_str()));
        frames(n);
        axhost::closeWavFile();
        return wavprobe::read(wav);
    }
    // The pitch of what the step played, 0 for silence.
    double pitchOfStep(game::TandrelPlatform* p, int foot, game::Critter* c) {
        p->playFootfall(foot, c, Vec3f(0, 0, 0));
        // Eight frames are about 0.13 s.
        wavprobe::Wav w = listen(8);
        const size_t n = w.left.size();
        // Silence has no pitch to measure, so a mix this quiet returns exactly 0, which the
        // callers can compare without a tolerance. The test for an empty recording comes first
        // because there would be nothing to average.
        if (n == 0 || wavprobe::rms(w.left, 0, n) < 0.01) return 0.0;
        return wavprobe::frequency(w.left, 0, n, w.rate);
    }

    // The graph keeps pointers to the world's scheduler and to the allocator. Members are
    // destroyed in reverse order, so both have to stay declared above it.
    worldtest::TestWorld world;
    DiscFolder disc;
    ResourceManagerScope resources;
    bent::MallocAllocator allocator;
    std::vector<std::vector<uint8_t>> graphBytes;
    std::unique_ptr<mud::NodeGraph> graph;
    std::vector<game::Critter*> critters;
    std::string wav;
};

TEST_F(FootfallTest, EachWalkerStepsWithItsOwnSetOrItsOwnWalkSounds) {
    game::TandrelPlatform* grass = platform("grass");
    ASSERT_NE(grass, nullptr);
    game::Critter* frog = walker("frog");
    game::Critter* quessa = walker("quessa");
    game::Critter* tobrek = walker("tobrek");
    char name[game::TandrelPlatform::kMaxFootfallName];
    // No squad: the species names the set.
    ASSERT_TRUE(grass->footfallName(quessa, name, sizeof name));
    EXPECT_STREQ(name, "grass_quessa");
    EXPECT_NEAR(pitchOfStep(grass, 0, frog), 500, 10);

    game::SquadController squad;
    // With activeIndex 2, quessa is the active child and tobrek a companion. Tobrek must still
    // sound at 300 Hz, which shows that the set follows the walker and not the active child.
    squad.members[1] = tobrek;
    squad.members[2] = quessa;
    squad.activeIndex = 2;
    struct Case {
        const char* what;
        const char* ground;
        game::Critter* who;
        int foot;
        // Foot 0 is the left and 1 the right. On "mud" the set exists, so the frog's own walk
        // sound at 600 Hz must not step in for the empty slot. On "stone" quessa has neither a set
        // nor walk sounds among the loaded tones.
        double hz;
    } cases[] = {
        {"the active child", "grass", quessa, 0, 400},
        {"a companion walks with its own set", "grass", tobrek, 1, 300},
        {"an enemy with its species' set", "grass", frog, 0, 500},
        {"no such set: the left walk sound", "stone", frog, 0, 600},
        {"no such set: the right walk sound", "stone", frog, 1, 800},
        {"no footfall on the platform", nullptr, frog, 1, 800},
        {"only an empty slot to pick: silence", "mud", frog, 0, 0},
        {"no walk sounds of its own: silence", "stone", quessa, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This destroys the platform of the round before, and in the first round the one grass
        // points to.
        game::TandrelPlatform* p = platform(c.ground);
        ASSERT_NE(p, nullptr);
        const double hz = pitchOfStep(p, c.foot, c.who);
        if (c.hz == 0.0) {
            EXPECT_EQ(hz, 0.0);
        } else {
            EXPECT_NEAR(hz, c.hz, 10);
        }
    }
    // A name that would be cut is not looked up.
    std::string longGround(300, 'g');
    game::TandrelPlatform* p = platform(longGround.c_str());
    EXPECT_FALSE(p->footfallName(quessa, name, sizeof name));
}

// Four steps a quarter of a second apart: four onsets at the same spacing
// in the mix, each a short burst with silence between.
TEST_F(FootfallTest, StepsAreHeardWhenTheyAreTaken) {
    game::TandrelPlatform* grass = platform("grass");
    game::Critter* frog = walker("frog");
    ASSERT_TRUE(axhost::openWavFile(wav.c_str()));
    for (int step = 0; step < 4; ++step) {
        // The feet alternate, but the set has one sound for both, so the four bursts are alike and
        // can be compared by time.
        grass->playFootfall(step & 1, frog, Vec3f(0, 0, 0));
        frames(15);
    }
    axhost::closeWavFile();
    wavprobe::Wav w = wavprobe::read(wav);
    ASSERT_FALSE(w.left.empty());
    std::vector<double> onsets;
    // A burst is 50 ms here. After an onset the scan jumps 100 ms, which has to outlast the sound,
    // or one step would count twice, and stay under the 250 ms to the next step, or that one would
    // be missed.
    const size_t burst = w.rate / 20;
    for (size_t i = 0; i < w.left.size(); ++i) {
        // A sine starts at zero, so the threshold is crossed slightly late. The delay is the same
        // for each step and drops out of the differences; the 6 ms allowed is about a third of a
        // frame, so a step that came a frame late would fail.
        if (std::fabs(w.left[i]) < 0.02f) continue;
        onsets.push_back(static_cast<double>(i) / w.rate);
        i += burst * 2;  // past this step
    }
    ASSERT_EQ(onsets.size(), 4u);
    for (size_t k = 1; k < onsets.size(); ++k)
        EXPECT_NEAR(onsets[k] - onsets[k - 1], 15 * kSecondsPerFrame, 0.006) << k;
    // Between two steps the mix is silent.
    const size_t gap = static_cast<size_t>((onsets[0] + 0.15) * w.rate);
    EXPECT_LT(wavprobe::rms(w.left, gap, gap + burst), 0.002);
}

// The walking code hands a step to the game platform it stands on, and
// plays the walker's own walk sound on plain ground.
TEST_F(FootfallTest, AWalkingChildsStepIsPlayedByThePlatformUnderIt) {
    // The test calls playWalkSound directly, so update has nothing to do.
    struct WalkMode : game::GroundControlBase {
        using GroundControlBase::GroundControlBase;
        bent::DispatchResult update() override { return bent::DISPATCH_YIELD; }
    };
    game::TandrelPlatform* grass = platform("grass");
    ASSERT_NE(grass, nullptr);
    // The extra parentheses make this an object; without them the line would declare a function.
    mud::Platform engines((mud::PlatformInit()));
    game::PlayerDispatch d;
    d.critter = walker("frog");
    WalkMode mode(&d);
    const struct {
        const char* what;
        mud::Thing* ground;
        double hz;
    } cases[] = {
        {"on the platform: its set", grass, 500},
        {"on plain ground: the frog's left step", nullptr, 600},
        {"on an engine platform, which has no steps: the frog's", &engines, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame of reference is what the walker stands on. An engine platform is a platform
        // too but not a TandrelPlatform, so the code must tell the two apart before asking for a
        // footfall.
        d.setReferenceFrame(c.ground);
        // A step sounds when the animation passes a foot's mark between the last progress and the
        // present one. Both are set anew in each round so that the mark is crossed again.
        d.lastAnimProgress = 0.05f;
        d.animProgress = 0.15f;  // past the left foot's mark
        mode.playWalkSound(Vec3f());
        wavprobe::Wav w = listen(8);
        // Checked before the pitch, which means nothing for a silent mix.
        ASSERT_GT(wavprobe::rms(w.left, 0, w.left.size()), 0.01);
        EXPECT_NEAR(wavprobe::frequency(w.left, 0, w.left.size(), w.rate), c.hz, 10);
    }
}

}  // namespace
