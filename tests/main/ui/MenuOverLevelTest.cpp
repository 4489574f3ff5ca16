// Menus over the sample level: effect items from the disc's menu-item graph,
// the pause they hold, and the pausable menu's scheduler swap.

#include <string>
#include <vector>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/menu/MenuItem.h"
#include "main/menu/MenuTask.h"
#include "main/menu/PausableMenuTask.h"
#include "main/shell/StateReport.h"
#include "main/ui/MenuItemMatrix.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// Each item in these tests runs its own copy of this effect graph from the disc.
const char kItemGraph[] = "menus/common/fx_menu_item";

// Looks the cell up in the running sim at each call, so it can be used only once a level is
// loaded.
twig::CellID interfaceCell() {
    return mud::g_sim->getCellID(game::globals.cells[game::Globals::MENU_CELL]);
}

// A grid of effect items: the stick moves the selection, accept flies every
// item off and closes once they are idle again.
class GridMenu : public game::MenuTask {
public:
    // By the time the body runs, the matrix and both sizes are built and virtual calls reach this
    // class's overrides, so init() is called here.
    GridMenu(int rows, int columns) : game::MenuTask("grid"), m_rows(rows), m_columns(columns) {
        init();
    }
    // Fills every place of the grid, which allIdle and handleButtonPress rely on when they fetch
    // items without a null check.
    void loadMenuItems() override {
        game::MenuTask::loadMenuItems();
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                matrix.addItem(new game::MenuItem(kItemGraph, interfaceCell(), true, false), r, c,
                               game::MENUITEM_FLY_PLUS);
        matrix.setSelectedItem(0, 0, 0, false, false);
    }
    // Holds input back until the last item has finished flying on.
    void updateFlyOnDone() override {
        if (allIdle()) m_itemsReady = 1;
    }
    game::MenuTaskResult handleStickMove(game::StickDirection d, int controller) override {
        // Indexed by StickDirection: 1 is up, 2 down, 3 left and 4 right. Slot 0 just keeps the
        // others in line.
        static const game::MatrixDirection kMove[] = {game::MATRIX_UP, game::MATRIX_UP,
                                                      game::MATRIX_DOWN, game::MATRIX_LEFT,
                                                      game::MATRIX_RIGHT};
        // Recorded before the move is tried, so a move that the grid's edge stops is still
        // counted.
        moves.push_back(d);
        matrix.moveSelection(kMove[d], controller);
        return game::MENU_KEEP_OPEN;
    }
    // Returns MENU_CLOSE as soon as the fly-off has begun; readyToTransition then keeps the menu
    // up until the items have flown.
    game::MenuTaskResult handleButtonPress(game::ButtonPress b, int) override {
        if (b != game::BUTTONPRESS_ACCEPT) return game::MENU_KEEP_OPEN;
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                matrix.getItem(r, c)->flyOff(game::MENUITEM_FLY_MINUS);
        flownOff = true;
        return game::MENU_CLOSE;
    }
    // Every graph has taken the fly-off before the menu goes.
    bool readyToTransition() override { return allIdle() && ++closingFrames > 1; }
    // One busy item is enough to make this false. It gates both the start of input and the end of
    // the menu.
    bool allIdle() const {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c)
                if (!matrix.getItem(r, c)->isIdle()) return false;
        return true;
    }
    std::pair<int, int> selected() const {
        return {matrix.selectedRow(0), matrix.selectedColumn(0)};
    }

    game::MenuItemMatrix matrix{1, false};
    std::vector<int> moves;
    bool flownOff = false;
    // Counts the calls of readyToTransition that find all items idle. The first gives 1 > 1, which
    // is false, so the menu goes at the second at the earliest; right after flyOff the items can
    // still look idle because their graphs have not run yet.
    int closingFrames = 0;

private:
    int m_rows, m_columns;
};

class MenuOverLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        ASSERT_NE(level(), nullptr);
        tick(20);
        // Kept as the reference for the tests in which a pausable menu puts its own scheduler in
        // this place.
        menuScheduler = mud::g_sim->menuScheduler;
    }
    void TearDown() override {
        // The controllers are globals, so a stick or button still held here would carry over into
        // the next test.
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        LevelTest::TearDown();
    }
    static bent::ControllerState& pad() { return *game::getGameController(); }
    // Ticks until the condition holds; false after n.
    template <class F>
    static bool tickUntil(F done, int n = 120) {
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            tick();
        }
        // Checks once more, so a condition that comes true on the last tick still counts.
        return done();
    }
    bent::Scheduler* menuScheduler = nullptr;
};

TEST_F(MenuOverLevelTest, AMenuPausesTheLevelIsMovedThroughAndTheLevelResumesAsItWas) {
    // The game scheduler's frame and the state hash are taken before the menu opens and are
    // compared while it is up and after it has gone.
    bent::Scheduler* game = mud::g_sim->gameScheduler;
    const unsigned hash = game::stateHash();
    const unsigned frame = game->currentFrame;
    auto* menu = new GridMenu(3, 3);
    level()->pushNewMenu(menu);
    tick();
    // The items fly on: busy, so no input yet.
    EXPECT_FALSE(menu->itemsReady());
    EXPECT_FALSE(menu->allIdle());
    ASSERT_TRUE(tickUntil([&] { return menu->itemsReady(); }));
    tick();  // the first input frame takes nothing

    pad().dpad = bent::Vec2f(0.0f, -1.0f);  // down on the d-pad
    tick();
    EXPECT_EQ(menu->selected(), std::make_pair(1, 0));
    pad().dpad = bent::Vec2f(0.0f, 0.0f);
    pad().mainStick = bent::Vec2f(0.9f, 0.0f);  // right, held into a repeat
    tick();
    EXPECT_EQ(menu->selected(), std::make_pair(1, 1));
    // The hold time in ticks, cut to a whole number, plus 2. If the product were 30, repeat would
    // be 32: the selection must still stand after 31 more ticks and move on the next one.
    const int repeat =
        static_cast<int>(game::MenuTask::kRepeatSeconds * mud::g_updateTicksPerSecond) + 2;
    tick(repeat - 1);
    EXPECT_EQ(menu->selected(), std::make_pair(1, 1)) << "not before the hold time";
    tick();
    EXPECT_EQ(menu->selected(), std::make_pair(1, 2));
    // Both axes count in the same tick, left or right first: from (1, 2) left gives (1, 1) and up
    // gives (0, 1). That is why the recorded moves end in 3, 1.
    pad().mainStick = bent::Vec2f(-0.8f, 0.8f);  // up and left at once
    tick();
    EXPECT_EQ(menu->selected(), std::make_pair(0, 1));
    EXPECT_EQ(menu->moves, (std::vector<int>{2, 4, 4, 3, 1}));
    pad().mainStick = bent::Vec2f(0.0f, 0.0f);

    pad().buttons[game::BUTTON_ACCEPT] = 1.0f;
    // Clearing the acknowledged mark along with setting the button makes this a fresh press, which
    // the menu may take.
    pad().acknowledged[game::BUTTON_ACCEPT] = 0;
    tick();
    pad().buttons[game::BUTTON_ACCEPT] = 0.0f;
    EXPECT_TRUE(menu->flownOff);
    // The graphs take the fly-off on this further tick, and only then do the items report busy.
    tick();
    EXPECT_FALSE(menu->allIdle()) << "the items' graphs fly off";
    EXPECT_FALSE(menu->isDone());
    EXPECT_EQ(game->currentFrame, frame) << "the game stands still under the menu";
    EXPECT_EQ(game::stateHash(), hash);
    ASSERT_TRUE(tickUntil([&] { return !level()->isMenuPresent(); }));
    EXPECT_EQ(game::stateHash(), hash);
    // The game scheduler gets its first turn on the tick after the menu has gone.
    tick();
    EXPECT_GT(game->currentFrame, frame) << "and runs again once it is gone";
}

TEST_F(MenuOverLevelTest, ASecondLoadStopsTheFirstEffect) {
    // Counts the graphs driven by the given item that still run. A finished graph can stay in the
    // list for a while, so isDone is checked as well.
    auto drivenBy = [](const mud::EffectDriver* d) {
        int running = 0;
        for (mud::EffectGraph* g : mud::g_sim->liveEffectGraphs)
            if (g->getEffectDriver() == d && !g->isDone()) ++running;
        return running;
    };
    auto* item = new game::MenuItem(kItemGraph, interfaceCell(), true, false);
    item->load(game::MENUITEM_IN_PLACE, bent::Vec3f(0, 0, 0));
    ASSERT_TRUE(item->hasRunningEffect()) << "the disc holds " << kItemGraph;
    mud::EffectGraph* first = item->getEffect().getNodeGraph();
    EXPECT_EQ(first->getScheduler(), mud::g_sim->menuScheduler);
    EXPECT_EQ(first->getBucket(), 9u);
    // A second load must end the graph of the first one; otherwise two graphs would be driven by
    // the same item and the count below would be 2.
    item->load(game::MENUITEM_FLY_PLUS, bent::Vec3f(1, 0, 0));
    EXPECT_NE(item->getEffect().getNodeGraph(), first);
    EXPECT_EQ(drivenBy(item), 1);
    tick(2);
    // The first one is gone with the finished graphs; the item's own
    // graphs go with it.
    item->setAlpha(0.5f);
    // An alpha set on the item has to arrive at the graph that now runs, not at the one that was
    // replaced.
    EXPECT_EQ(item->getEffect().getNodeGraph()->origin.getCombinedLODAlpha(), 0.5f);
    delete item;
    EXPECT_EQ(drivenBy(item), 0);
    tick();
}

TEST_F(MenuOverLevelTest, APausableMenuDestroyedByALevelSwitchLeavesNoDanglingScheduler) {
    struct Pausable : game::PausableMenuTask {
        Pausable() : game::PausableMenuTask("pausable") {}
    };
    auto* pausable = new Pausable;
    level()->pushNewMenu(pausable);
    tick(4);  // flown on, and the first input frame taken
    pad().buttons[game::BUTTON_PAUSE] = 1.0f;
    pad().acknowledged[game::BUTTON_PAUSE] = 0;
    tick();
    pad().buttons[game::BUTTON_PAUSE] = 0.0f;
    ASSERT_STREQ(level()->getActiveMenu()->getName(), "pause");
    // While the pause menu is up, the sim's menu scheduler is the one owned by the pausable menu.
    ASSERT_EQ(mud::g_sim->menuScheduler, pausable->getPrivateScheduler());
    tick(3);
    // A switch with the pause menu up deletes both menus with the level.
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick();
    // The private scheduler goes away with its menu, so the sim must have the first one back by
    // now. The ticks that follow run on it and would fail on a pointer left behind.
    EXPECT_EQ(mud::g_sim->menuScheduler, menuScheduler);
    EXPECT_FALSE(level()->isMenuPresent());
    tick(5);
}

TEST_F(MenuOverLevelTest, ThePauseMenuOverAPausableMenuGivesItBackItsScheduler) {
    struct Pausable : game::PausableMenuTask {
        Pausable() : game::PausableMenuTask("pausable") {}
        void updateTask() override {
            // Counted before the base class runs, so the number grows once per update whatever the
            // base does with it.
            ++updates;
            game::PausableMenuTask::updateTask();
        }
        int updates = 0;
    };
    auto* pausable = new Pausable;
    level()->pushNewMenu(pausable);
    tick(4);  // flown on, and the first input frame taken
    pad().buttons[game::BUTTON_PAUSE] = 1.0f;
    pad().acknowledged[game::BUTTON_PAUSE] = 0;
    tick();
    pad().buttons[game::BUTTON_PAUSE] = 0.0f;
    // Taken after the tick that opened the pause menu, so later growth would mean that the menu
    // below still runs.
    const int updates = pausable->updates;
    tick(3);
    EXPECT_EQ(pausable->updates, updates) << "frozen under the pause menu";
    // The pause button closes the pause menu once its card is in.
    game::MenuTask* pauseMenu = level()->getActiveMenu();
    // The press is sent only after the pause menu's items are ready, since input is not taken
    // before that.
    ASSERT_TRUE(tickUntil([&] { return pauseMenu->itemsReady(); }, 60));
    tick();
    pad().buttons[game::BUTTON_PAUSE] = 1.0f;
    pad().acknowledged[game::BUTTON_PAUSE] = 0;
    // The button stays down during the wait and is released once the pausable menu is on top
    // again.
    ASSERT_TRUE(tickUntil([&] { return level()->getActiveMenu() == pausable; }, 60));
    pad().buttons[game::BUTTON_PAUSE] = 0.0f;
    tick(2);
    EXPECT_EQ(mud::g_sim->menuScheduler, menuScheduler);
    // A growing count shows that the menu is being updated again, not merely that it is back on
    // top.
    EXPECT_GT(pausable->updates, updates);
}

}  // namespace

#endif
