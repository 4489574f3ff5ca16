// A menu of 16 effect items (4 x 4), updated and drawn once a frame: the
// menu task's input translation, its matrix's selection and the items'
// graphs on the menu scheduler, with the stick held so that the selection
// moves every repeat. Built with the engine's global operator new, so the
// allocation counter sees every allocation the frame makes; the figure
// that counts is "allocations" (0 once the menu is up) and the time per
// frame against the 20 us budget. The same graphs on the same scheduler
// without the menu task are the peer.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "main/critters/GameController.h"
#include "main/menu/MenuItem.h"
#include "main/menu/MenuTask.h"
#include "main/ui/MenuItemMatrix.h"
#include "reswrite/EffectImporter.h"
#include "reswrite/NodeWriter.h"

#ifndef TANDREL_CONTENT_DIR
#define TANDREL_CONTENT_DIR "content"
#endif

namespace {

constexpr int kSide = 4;
constexpr float kFrame = 2.0f / 59.94f;

// The disc's menu-item graph, read from its description.
std::vector<uint8_t> itemGraph() {
    const std::string path =
        std::string(TANDREL_CONTENT_DIR) + "/startup.res/menus/common/fx_menu_item.effect";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    reswrite::NodeGraphDesc desc;
    std::string error;
    if (!reswrite::parseEffect(text, TANDREL_CONTENT_DIR, &desc, &error)) return {};
    return reswrite::makeNodeGraph(desc).bytes;
}

// An item that starts the graph from the bytes instead of by name.
class BenchItem : public game::MenuItem {
public:
    BenchItem(const twig::NodeGraphResource* graph)
        : game::MenuItem("", twig::CellID::INVALID, true, false), m_graph(graph) {}
    void load(game::MenuItemDirection direction, bent::Vec3f position) override {
        game::MenuItem::load(direction, position);
        m_effect.stop(true);
        bent::Mat4f origin;
        origin.loadTranslate(position);
        m_effect.init(m_graph, nullptr, twig::CellSet(), 0, this, &origin,
                      mud::g_sim->menuScheduler, 9);
    }

private:
    const twig::NodeGraphResource* m_graph;
};

class GridMenu : public game::MenuTask {
public:
    explicit GridMenu(const twig::NodeGraphResource* graph) : game::MenuTask("grid") {
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                matrix.addItem(new BenchItem(graph), r, c, game::MENUITEM_IN_PLACE);
        matrix.setSelectedItem(0, 0, 0, false, false);
    }
    game::MenuTaskResult handleStickMove(game::StickDirection d, int controller) override {
        static const game::MatrixDirection kMove[] = {game::MATRIX_UP, game::MATRIX_UP,
                                                      game::MATRIX_DOWN, game::MATRIX_LEFT,
                                                      game::MATRIX_RIGHT};
        matrix.moveSelection(kMove[d], controller);
        return game::MENU_KEEP_OPEN;
    }
    // What drawing asks of the items each frame.
    void renderMenu() override {
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) idle += matrix.getItem(r, c)->isIdle() ? 1 : 0;
    }
    game::MenuItemMatrix matrix{1, true};
    int idle = 0;
};

struct Bench {
    Bench() : bytes(itemGraph()) {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        static bool registered = false;
        if (!registered) {
            mud::initNodesModule();
            registered = true;
        }
        scheduler.secondsPerTick = kFrame;
        scheduler.ticksPerSecond = 1.0f / kFrame;
        sim.menuScheduler = &scheduler;
        sim.gameScheduler = &scheduler;
        sim.thingTree = &tree;
        mud::g_sim = &sim;
        game::BUTTON_ACCEPT = bent::BUTTON_A;
        game::setGameController(-1);
        bent::sControllers[0].initControllerState();
        if (bytes.empty()) return;
        menu = new GridMenu(twig::NodeGraphResource::at(bytes.data()));
        // Up: flown on and taking input.
        for (int i = 0; i < 30; ++i) frame();
        bent::sControllers[0].mainStick = bent::Vec2f(1.0f, 0.0f);
    }
    ~Bench() {
        delete menu;
        for (mud::EffectGraph* g : sim.liveEffectGraphs) g->addFlag(mud::NodeGraph::FLAG_DONE);
        sim.purge();
        bent::sControllers[0].initControllerState();
        mud::g_sim = nullptr;
    }
    void frame() {
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
        if (menu != nullptr) menu->renderMenu();
    }
    bool ok() const { return menu != nullptr && menu->itemsReady(); }

    std::vector<uint8_t> bytes;
    bent::Scheduler scheduler;
    mud::Sim sim;
    mud::ThingTree tree;
    GridMenu* menu = nullptr;
};

void BM_MenuOf16ItemsFrame(benchmark::State& state) {
    // Bringing the menu up allocates: the count shows the counter is live.
    const unsigned long long beforeSetup = bent::getAllocationCount();
    Bench b;
    state.counters["setupAllocations"] = double(bent::getAllocationCount() - beforeSetup);
    if (!b.ok()) {
        state.SkipWithError("the menu did not come up");
        return;
    }
    // A first lap of repeats, so every selection step has been seen.
    for (int i = 0; i < 200; ++i) b.frame();
    const unsigned long long allocations = bent::getAllocationCount();
    for (auto _ : state) {
        b.frame();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(bent::getAllocationCount() - allocations);
    state.counters["items"] = kSide * kSide;
}
BENCHMARK(BM_MenuOf16ItemsFrame)->Unit(benchmark::kMicrosecond);

// The same 16 graphs on the same scheduler, with the menu task taken off:
// what the items cost without the menu's input, selection and drawing.
void BM_MenuItemGraphsAlone(benchmark::State& state) {
    Bench b;
    if (!b.ok()) {
        state.SkipWithError("the menu did not come up");
        return;
    }
    b.menu->unschedule();
    for (auto _ : state) {
        b.scheduler.runTo(b.scheduler.nextFrame + 1, 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MenuItemGraphsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
