// Level graphs ("node") from random bytes with the game's node types
// registered over the engine's, as the game registers them at start-up,
// loaded through the real reader and built as a level's graph inside a
// running simulation: every malformed graph must end in a fatal error at
// load or a refused build, and every graph that builds must run, be
// poked, saved and built again from its state without a crash or a read
// out of range.
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/resdata/CellSet.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/critters/CritterFeatures.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "mud/world/TestWorld.h"
#include "reswrite/CollisionWriter.h"
#include "reswrite/NodeWriter.h"

namespace {

void registerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    mud::featuresInit();
    game::customFeaturesInit();
    mud::initNodesModule();
    game::initPigNodesModule();
    game::initTandrelNodes();
}

// The player: a thing standing where the graph's cameras and timers look.
class Standing : public mud::Thing {
public:
    bent::Vec3f getPos() const override { return bent::Vec3f(1, 2, 0); }
};

void buildAndRun(const twig::NodeGraphResource* res) {
    if (g_LuaState == nullptr) mud::initLua();
    worldtest::TestWorld world;
    Standing player;
    world.sim.playerThing = &player;
    createNavSystem()->reset();
    createPimmetNavSystem()->reset();
    mud::SharedValue::resetTable();
    std::vector<uint8_t> state(1 << 16);
    unsigned stateBytes = 0;
    {
        mud::NodeGraph graph(&world.scheduler, 4);
        world.sim.levelGraph = &graph;
        if (graph.init(res, nullptr, twig::CellSet(), nullptr, world.sim.highPriEffectAllocator)) {
            gNavSystem->buildMap();
            gPimmetNavSystem->buildMap();
            for (int i = 0; i < 3; ++i) {
                graph.updateNodegraph();
                world.frame();
            }
            // Every node's first inputs turned on, as links and scripts do.
            for (int i = 0; i < graph.getNodeCount(); ++i) {
                mud::Node* node = graph.getNode(i);
                for (int a = 0; a < node->numAttributes() && a < 6; ++a)
                    node->setInputAttr(a, 1.0f);
            }
            for (int i = 0; i < 3; ++i) {
                graph.updateNodegraph();
                world.frame();
            }
            bent::BitPacker packer(state.data(), static_cast<unsigned>(state.size()));
            graph.save(packer);
            stateBytes = packer.getBytesWritten();
        }
        world.sim.levelGraph = nullptr;
    }
    world.sim.signals->pendingLevelSwitch = nullptr;
    world.sim.signals->pendingTeleport = nullptr;
    if (stateBytes > 0) {
        // Built again from its saved state, as a level restarting.
        mud::NodeGraph graph(&world.scheduler, 4);
        bent::BitUnpacker unpacker(state.data(), stateBytes);
        if (graph.init(res, &unpacker, twig::CellSet(), nullptr, world.sim.highPriEffectAllocator))
            graph.updateNodegraph();
    }
    world.sim.signals->pendingLevelSwitch = nullptr;
    world.sim.signals->pendingTeleport = nullptr;
    world.sim.playerThing = nullptr;
    gNavSystem->reset();
    gPimmetNavSystem->reset();
    game::createCamNavSystem()->reset();
    mud::SharedValue::resetTable();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    registerTypes();
    loadAsResource(data, size, "graph", twig::makeTag('n', 'o', 'd', 'e'),
                   [](const void* r) { buildAndRun(twig::NodeGraphResource::at(r)); });
    return 0;
}

namespace {

using bent::Vec3f;
using reswrite::DataBlock;
using reswrite::NodeDesc;

NodeDesc node(const std::string& type, const std::string& name, std::vector<float> values,
              DataBlock data, std::vector<std::pair<std::string, float>> custom = {}) {
    NodeDesc n;
    n.type = type;
    n.name = name;
    n.values = std::move(values);
    for (const auto& c : custom) {
        n.customNumeric.push_back(c.first);
        n.values.push_back(c.second);
    }
    n.typeData = std::move(data);
    return n;
}

}  // namespace

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    {
        // Transform, locators, latch, timer, teleport, level switch and
        // camera: the game's kinds of the engine's nodes.
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(node("transform", "root", {1, 1, 2, 3, 0.5f, 0, 0, 2, 2, 2},
                               reswrite::transformData(-1)));
        d.nodes.push_back(reswrite::markerNode("avoid", "Avoid", Vec3f(1, 1, 0), {0}, 3, true));
        DataBlock shared;
        shared.str("fuzz latch");
        d.nodes.push_back(
            node("latch", "pulse", {0, 0, 0, 1}, shared, {{"tandrLatchUpdateForOneTick", 1}}));
        d.nodes.push_back(
            node("timer", "t", {0, 1, 1, 1, 1, 0, 0.5f}, DataBlock(), {{"tandrTimerX", 1001}}));
        d.nodes.push_back(reswrite::playerLocationNode("spot", Vec3f(1, 2, 3), {1}));
        DataBlock names;
        names.str("")
            .str("loc/levels/english/attic")
            .str("door")
            .f32(0)
            .f32(0)
            .f32(0)
            .f32(0)
            .f32(1);
        d.nodes.push_back(node("levelSwitch", "go", {0}, names));
        reswrite::CameraNodeDesc cam;
        cam.numeric = {{"tandrelCamXOffset", 0.5f}};
        d.nodes.push_back(reswrite::cameraNode("hall", Vec3f(1, 2, 3), {0}, cam));
        d.saveable = {2, 3};
        out.push_back(reswrite::makeNodeGraph(d).bytes);
    }
    {
        // Generators of paths for both networks, a patrol and a camera path,
        // a light and an effect with their game attributes.
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(
            reswrite::generatorNode("a", "path:navigation_a", {Vec3f(0, 0, 0), Vec3f(3, 4, 0)}));
        d.nodes.push_back(
            reswrite::generatorNode("b", "path:pimmet_b", {Vec3f(3, 4, 0), Vec3f(3, 8, 0)}));
        d.nodes.push_back(
            reswrite::generatorNode("c", "path:patrol", {Vec3f(1, 1, 1), Vec3f(2, 2, 2)}));
        d.nodes.push_back(reswrite::generatorNode(
            "d", "path:camnavigation_d", {Vec3f(0, 0, 2), Vec3f(4, 0, 2), Vec3f(8, 0, 2)}));
        DataBlock light;
        light.s32(-1).s32(0).null().u8(2).u8(0).u8(0).u8(0).u16(3).u16(0);
        d.nodes.push_back(node("light", "lamp", {1, 0, 0, 0, 1, 1, 1, 10000, 0.2f, 0.1f}, light,
                               {{"tandrelLightRadius", 4}}));
        std::vector<float> fx(31, 0.0f);
        fx[0] = 1.0f;
        DataBlock none;
        none.str("");
        d.nodes.push_back(node("effect", "fx", fx, reswrite::locatorData(-1, {}, none),
                               {{"tandrelEffectLODDistance", 5}}));
        out.push_back(reswrite::makeNodeGraph(d).bytes);
    }
    {
        // A trigger volume and a solid floor platform of the game's kinds.
        reswrite::NodeGraphDesc d;
        d.nodes.push_back(
            reswrite::triggerVolumeNode("trigger", Vec3f(-1, -1, -1), Vec3f(1, 1, 1), "player"));
        reswrite::PlatformNodeDesc p;
        p.type = "floor";
        reswrite::CollisionMeshDesc floor;
        floor.classBits = 0x8000;
        floor.vertices = {Vec3f(-1, -1, 0), Vec3f(1, -1, 0), Vec3f(1, 1, 0), Vec3f(-1, 1, 0)};
        floor.faces = {{{0, 1, 2}, 0}, {{0, 2, 3}, 0}};
        p.collision = reswrite::makeCollisionSection({floor});
        p.touch = "player";
        p.strings = {{"tandrelFootfall", "grass"}};
        p.numeric = {{"tandrelPushable", 1}};
        d.nodes.push_back(reswrite::platformNode("floor", p));
        out.push_back(reswrite::makeNodeGraph(d).bytes);
    }
}
