// The developer menus over the sample level, driven through controller
// port 0 as a player would: the stick sequence opens them, the level list
// switches levels, a game state is edited and the level's graph walked.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/LevelTestSupport.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/CheatHandler.h"
#include "main/ui/debug/CharacterMenu.h"
#include "main/ui/debug/DebugMenu.h"
#include "main/ui/debug/GameStateMenu.h"
#include "main/ui/debug/LevelMenu.h"
#include "main/ui/debug/MenuStack.h"
#include "main/ui/debug/NodeGraphMenu.h"
#include "main/ui/debug/NodeInfoMenu.h"
#include "main/ui/debug/NodeItem.h"
#include "main/ui/debug/PreviewThing.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/GoldenImage.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

using mud::Menu;
using mud::MenuItem;

const bent::Vec2f kUp(0, 1), kDown(0, -1), kLeft(-1, 0), kRight(1, 0), kNone(0, 0);

class DebugMenuLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        start("loc/levels/rooms");
        ASSERT_NE(game::BaseLevel::activeLevel, nullptr);
        tick(20);
    }
    void TearDown() override {
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        if (mud::SharedValue* w = mud::SharedValue::find("windowToUnleashTheHurricane"))
            w->value = 0.0f;
        LevelTest::TearDown();
    }
    static game::CheatHandler& handler() { return game::BaseLevel::activeLevel->getCheatHandler(); }
    static Menu* top() { return handler().getMenuStack()->top(); }
    static bent::ControllerState& pad() { return bent::sControllers[0]; }
    static void dpad(bent::Vec2f v) {
        pad().dpad = v;
        tick();
    }
    // The twelve directions, each held for a tick and let go.
    static void enterSequence() {
        for (int i = 0; i < game::kCheatCodeWords - 1; ++i) {
            const uint32_t t = game::kCheatTokens[0][i] >> 28;
            dpad(t == 1 ? kLeft : t == 2 ? kRight : t == 4 ? kUp : kDown);
            dpad(kNone);
        }
        tick();  // the end marker
    }
    static void stick(bent::Vec2f v) {
        pad().mainStick = v;
        tick();
        pad().mainStick = kNone;
        tick();
    }
    // A: armed, performed two ticks after the press, then released.
    static void accept() {
        press(0, bent::BUTTON_A);
        tick(3);
        release(0, bent::BUTTON_A);
        pad().acknowledged[bent::BUTTON_A] = 0;
        tick();
    }
    static void cancel() {
        press(0, bent::BUTTON_B);
        tick(3);
        release(0, bent::BUTTON_B);
        pad().acknowledged[bent::BUTTON_B] = 0;
        tick();
    }
    static std::string selected() {
        Menu* m = top();
        return m != nullptr && m->getSelected() != nullptr ? m->getSelected()->getText() : "";
    }
    // Moves down the top menu to the line that begins with text and
    // selects it; false when it is not reached.
    static bool choose(const std::string& text) {
        for (int i = 0; i < 60 && selected().rfind(text, 0) != 0; ++i) stick(kDown);
        if (selected().rfind(text, 0) != 0) return false;
        accept();
        return true;
    }
    static MenuItem* childNamed(MenuItem* item, const std::string& prefix) {
        for (int i = 0; i < item->getChildCount(); ++i)
            if (std::string(item->getChild(i)->getText()).rfind(prefix, 0) == 0)
                return item->getChild(i);
        return nullptr;
    }
};

TEST_F(DebugMenuLevelTest, TheStickSequenceOpensTheDebugMenuAndUnleashesOnlyInItsWindow) {
    enterSequence();
    ASSERT_TRUE(handler().inMenu());
    EXPECT_TRUE(game::BaseLevel::activeLevel->isCheatMenuUp());
    ASSERT_NE(top(), nullptr);
    EXPECT_STREQ(top()->getText(), game::getBuildString());
    mud::SharedValue* unleash = mud::SharedValue::find("unleashTheHurricane");
    EXPECT_TRUE(unleash == nullptr || unleash->value == 0.0f);
    // The level stands still under the menu.
    const unsigned frame = mud::g_sim->gameScheduler->currentFrame;
    tick(5);
    EXPECT_EQ(mud::g_sim->gameScheduler->currentFrame, frame);
    cancel();
    EXPECT_EQ(handler().getState(), game::CheatHandler::STATE_IDLE);
    EXPECT_FALSE(game::BaseLevel::activeLevel->isCheatMenuUp());

    mud::SharedValue::findOrCreate("windowToUnleashTheHurricane")->value = 1.0f;
    // Wrong directions in between are ignored.
    dpad(kUp);
    dpad(kNone);
    dpad(kLeft);
    dpad(kNone);
    enterSequence();
    EXPECT_TRUE(handler().inMenu());
    unleash = mud::SharedValue::find("unleashTheHurricane");
    ASSERT_NE(unleash, nullptr);
    EXPECT_EQ(unleash->value, 1.0f);
    cancel();
}

TEST_F(DebugMenuLevelTest, ASlowOrButtonHeldSequenceOpensNothing) {
    // More than five seconds between two directions restarts the code.
    dpad(kUp);
    dpad(kNone);
    tick(static_cast<int>(5.5f * mud::g_updateTicksPerSecond));
    for (int i = 1; i < game::kCheatCodeWords - 1; ++i) {
        const uint32_t t = game::kCheatTokens[0][i] >> 28;
        dpad(t == 1 ? kLeft : t == 2 ? kRight : t == 4 ? kUp : kDown);
        dpad(kNone);
    }
    tick(2);
    EXPECT_FALSE(handler().inMenu());
    tick(static_cast<int>(5.5f * mud::g_updateTicksPerSecond));
    // X held through it: no token matches.
    pad().buttons[bent::BUTTON_X] = 1.0f;
    enterSequence();
    pad().buttons[bent::BUTTON_X] = 0.0f;
    EXPECT_FALSE(handler().inMenu());
    EXPECT_EQ(handler().getSequencePosition(), 0);
}

TEST_F(DebugMenuLevelTest, TheLevelListStartsALevelAndClosesTheMenu) {
    const unsigned before = game::levelStartCount();
    enterSequence();
    ASSERT_TRUE(handler().inMenu());
    tick(2);
    EXPECT_EQ(selected(), "Change level...");
    accept();
    MenuItem* list = top()->getChild(0);
    ASSERT_NE(childNamed(list, "+loc"), nullptr);
    ASSERT_NE(childNamed(list, "+boot"), nullptr);
    ASSERT_TRUE(choose("+loc"));
    ASSERT_NE(childNamed(childNamed(list, "-loc"), "rooms"), nullptr);
    // Past the other entries under it (the movies, the music room).
    ASSERT_TRUE(choose("rooms"));
    // The switch is posted and the developer menu closed.
    EXPECT_FALSE(handler().inMenu());
    tick(3);
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(game::levelStartCount(), before + 1);
}

TEST_F(DebugMenuLevelTest, ALevelLineNamingNoLevelIsRefused) {
    enterSequence();
    ASSERT_TRUE(handler().inMenu());
    MenuItem* item = top()->lineItem("ghost");
    static char name[] = "loc/levels/ghost";
    mud::LevelMenu::changeLevelCallback(item, name);
    EXPECT_STREQ(item->getText(), "loc/levels/ghost: no such level");
    EXPECT_TRUE(handler().inMenu());
    std::string longName(300, 'a');
    mud::LevelMenu::changeLevelCallback(item, &longName[0]);
    EXPECT_STREQ(item->getText(), "Name too long");
    tick(2);
    EXPECT_EQ(active(), "loc/levels/rooms");
}

TEST_F(DebugMenuLevelTest, AGameStateIsEditedWithTheStickAndShownLive) {
    mud::SharedValue::findOrCreate("devmenuProbe")->value = 2.0f;
    enterSequence();
    tick(2);
    ASSERT_TRUE(choose("GameState variables..."));
    ASSERT_TRUE(choose("All variables..."));
    ASSERT_TRUE(choose("devmenuProbe"));
    ASSERT_TRUE(top()->inputGrabbed());
    tick();  // the menu hands its input over from the next tick
    ASSERT_EQ(top()->inputState, Menu::INPUT_GRABBED);
    // One second fully right at exponent 0: five steps of 1.
    pad().mainStick = kRight;
    tick(static_cast<int>(mud::g_updateTicksPerSecond + 0.5f));
    pad().mainStick = kNone;
    EXPECT_EQ(selected(), "devmenuProbe: 7.000000 (x1)");
    accept();
    EXPECT_FALSE(top()->inputGrabbed());
    EXPECT_EQ(mud::SharedValue::find("devmenuProbe")->value, 7.0f);
    // A value set elsewhere shows at once.
    mud::SharedValue* v = mud::SharedValue::find("devmenuProbe");
    v->value = 3.5f;
    v->callListeners();
    EXPECT_EQ(selected(), "devmenuProbe: 3.500000");
    // Cancel restores the value it had.
    accept();
    pad().mainStick = kRight;
    tick(10);
    pad().mainStick = kNone;
    cancel();
    EXPECT_EQ(v->value, 3.5f);
    EXPECT_EQ(selected(), "devmenuProbe: 3.500000");
}

TEST_F(DebugMenuLevelTest, TheNodeInspectorWalksTheLevelGraphAndSurvivesItsUnloading) {
    enterSequence();
    tick(2);
    mud::NodeGraph* graph = mud::g_sim->levelGraph;
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(choose("Level NodeGraph debug..."));
    MenuItem* line = childNamed(top(), "Level NodeGraph debug...");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(std::string(line->getText()).find(std::to_string(graph->getNodeCount()) + " nodes"),
              std::string::npos)
        << line->getText();
    ASSERT_GT(line->getChildCount(), 0);
    // Every node of the graph is listed once, under its hierarchy parent.
    int listed = 0;
    MenuItem* end = line->getLast()->nextInOrder();
    for (MenuItem* m = line->nextInOrder(); m != end; m = m->nextInOrder())
        if (std::string(m->getText()) != "Debug info not present") ++listed;
    EXPECT_EQ(listed, graph->getNodeCount());

    // Open the first node's page, follow its first link, and go back twice.
    stick(kDown);
    if (selected() == "Debug info not present") stick(kDown);
    const std::string first = selected();
    accept();
    ASSERT_EQ(handler().getMenuStack()->size(), 2);
    tick(2);  // a new page takes its first presses as used
    EXPECT_EQ(top()->getText(), first);
    auto* page = static_cast<mud::NodeInfoMenu*>(top());
    EXPECT_EQ(std::string(page->getChild(0)->getText()).rfind("Node type: ", 0), 0u);
    EXPECT_EQ(std::string(page->getChild(1)->getText()).rfind("Node index: ", 0), 0u);
    MenuItem* link = nullptr;
    for (MenuItem* m = page->nextInOrder(); m != nullptr && link == nullptr; m = m->nextInOrder())
        if (m->selectCallback == mud::NodeInfoMenu::showNode) link = m;
    if (link != nullptr) {
        link->onSelect();
        EXPECT_EQ(handler().getMenuStack()->size(), 3);
        tick(2);
        cancel();
    }
    EXPECT_EQ(handler().getMenuStack()->size(), 2);
    cancel();
    EXPECT_EQ(handler().getMenuStack()->size(), 1);

    // Every node of the level has a page, with its type's details.
    for (int i = 0; i < graph->getNodeCount(); ++i) {
        bent::ref<Menu> p(new mud::NodeInfoMenu(graph, graph->getNode(i)));
        EXPECT_GE(p->getChildCount(), 6) << graph->getNode(i)->name();
    }

    // Lines kept past the graph's end report it instead of reading it.
    bent::ref<mud::NodeGraphMenu> held(new mud::NodeGraphMenu(graph, bent::FString<100>("probe")));
    auto* nodeLine = static_cast<mud::NodeItem*>(line->getChild(1));
    bent::ref<MenuItem> keptNode(nodeLine);
    bent::ref<Menu> keptPage(new mud::NodeInfoMenu(graph, graph->getNode(0)));
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick(3);
    held->updateText();
    EXPECT_STREQ(held->getText(), "probe [deleted graph] -1 nodes");
    EXPECT_FALSE(held->onExpandCollapse(true));
    mud::NodeItem::showNode(nodeLine, nullptr);
    EXPECT_STREQ(nodeLine->getText(), "NodeGraph has vanished");
    MenuItem* keptLink = keptPage->lineItem("link");
    mud::NodeInfoMenu::showNode(keptLink, nullptr);
    EXPECT_STREQ(keptLink->getText(), "NodeGraph has vanished");
}

TEST_F(DebugMenuLevelTest, TheCharacterPreviewPlaysTheEldestsClipsInALoop) {
    enterSequence();
    tick(2);
    ASSERT_TRUE(choose("Character preview..."));
    auto* chars = static_cast<mud::CharacterMenu*>(childNamed(top(), "Character preview..."));
    ASSERT_NE(chars, nullptr);
    mud::PreviewThing* preview = chars->preview;
    ASSERT_NE(preview, nullptr);
    // In front of the camera's focus, on the ground.
    mud::Thing* focus = mud::Camera::getStack()->getActiveCamera()->getFocus();
    ASSERT_NE(focus, nullptr);
    bent::Vec3f d = preview->getCellPosition() - focus->getPos();
    d.z = 0.0f;
    EXPECT_NEAR(d.length(), mud::CharacterMenu::kDistance, 0.05f);
    EXPECT_STREQ(chars->getChild(1)->getText(), "Blend animation transitions: false");
    ASSERT_TRUE(choose("characters/quessa"));
    auto* model = static_cast<mud::AnimMenu*>(childNamed(chars, "characters/quessa"));
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->getChildCount(), 3) << "Show this model and the clips";
    EXPECT_STREQ(model->getChild(0)->getText(), "Show this model");
    // Queue the first clip twice and the second once, before any model is
    // shown: the model comes first.
    auto* a = static_cast<mud::OrderedItem*>(model->getChild(1));
    auto* b = static_cast<mud::OrderedItem*>(model->getChild(2));
    a->onSelect();
    b->onSelect();
    a->onSelect();
    EXPECT_EQ(std::string(a->getText()), a->name.c_str() + std::string(" [1, 3]"));
    EXPECT_EQ(std::string(b->getText()), b->name.c_str() + std::string(" [2]"));
    EXPECT_EQ(std::string(model->getText()), "characters/quessa [1]");
    ASSERT_EQ(preview->getEntries().size(), 1u);
    EXPECT_EQ(preview->getEntries()[0].queue.size(), 3u);
    // Out of the menu the level runs, and the clips play in turn and start over.
    cancel();
    ASSERT_FALSE(handler().inMenu());
    std::vector<int> seen;
    for (int i = 0; i < 900 && seen.size() < 5; ++i) {
        tick();
        const int at = preview->getCurrentAnimIndex(0);
        if (seen.empty() || seen.back() != at) seen.push_back(at);
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);
    EXPECT_EQ(seen[3], 0);
    // A queued model line stays open; clearing lets it close.
    EXPECT_TRUE(model->onExpandCollapse(false));
    chars->clearAnims();
    EXPECT_EQ(std::string(a->getText()), a->name.c_str());
    EXPECT_FALSE(model->onExpandCollapse(false));
    // Closing the line takes the preview away.
    EXPECT_FALSE(chars->onExpandCollapse(false));
    EXPECT_EQ(chars->preview, nullptr);
    EXPECT_STREQ(chars->getText(), "Character preview...");
}

TEST_F(DebugMenuLevelTest, APreviewBodyWithoutClipsOrWithOnlySyncPointsHoldsItsPose) {
    mud::PreviewThing preview;
    EXPECT_EQ(preview.addBody("characters/nobody", -1, nullptr), -1);
    EXPECT_FALSE(preview.addAnim("characters/quessa/idle", -1, false)) << "no body yet";
    const int id = preview.addBody("characters/quessa", -1, nullptr);
    ASSERT_EQ(id, 0);
    EXPECT_FALSE(preview.addAnim("characters/quessa/no_such_clip", -1, false));
    tick();  // nothing queued: nothing to play
    EXPECT_EQ(preview.getCurrentAnimIndex(id), -1);
    // Synchronisation points alone: released and waiting again, but only a
    // bounded number of times in one frame.
    EXPECT_TRUE(preview.addSync(-1));
    EXPECT_TRUE(preview.addSync(-1));
    tick(2);
    EXPECT_NE(preview.getEntries()[0].playState, mud::PreviewThing::PLAY_FREE);
    // The extents: a 4 by 4 by 4 cube about the position.
    preview.warp(bent::Vec3f(1, 2, 3), bent::Quat4f(), nullptr);
    EXPECT_EQ(preview.getRenderExtents().min, bent::Vec3f(-1, 0, 1));
    EXPECT_EQ(preview.getRenderExtents().max, bent::Vec3f(3, 4, 5));
    preview.clearBody(-1);
    EXPECT_TRUE(preview.getEntries().empty());
}

// The developer's view of a previewed model: every marker and bone shown,
// with their links, and the test sparks started on it.
TEST_F(DebugMenuLevelTest, ThePreviewShowsItsMarkersAndBonesWithinTheDisplaySet) {
    enterSequence();
    tick(2);
    ASSERT_TRUE(choose("Character preview..."));
    auto* chars = static_cast<mud::CharacterMenu*>(childNamed(top(), "Character preview..."));
    ASSERT_NE(chars, nullptr);
    mud::PreviewThing* preview = chars->preview;
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(chars->doDebugThing()) << "no body 0 to start it on";
    ASSERT_TRUE(choose("characters/quessa"));
    MenuItem* model = childNamed(chars, "characters/quessa");
    ASSERT_NE(model, nullptr);
    model->getChild(0)->onSelect();  // "Show this model"
    ASSERT_EQ(preview->getEntries().size(), 1u);
    mud::Body* body = preview->getBodies().getBody(0);
    ASSERT_NE(body, nullptr);
    const int nm = body->getMarkerCount(), nb = body->getBoneCount();
    ASSERT_GT(nm, 0);
    ASSERT_GT(nb, 1);

    // Markers from bit 2, bones after them; nothing outside the set.
    EXPECT_EQ(preview->markerBit(0, 0), 2);
    EXPECT_EQ(preview->markerBit(0, nm), -1);
    EXPECT_EQ(preview->markerBit(0, -1), -1);
    EXPECT_EQ(preview->markerBit(1, 0), -1) << "no body 1";
    EXPECT_EQ(preview->boneBit(0, 0), nm + 2 < 128 ? nm + 2 : -1);
    EXPECT_EQ(preview->boneBit(0, nb), -1);
    EXPECT_FALSE(preview->setDisplay(0, 128, true));
    EXPECT_FALSE(preview->setDisplay(7, 2, true));
    int shown = 0;
    EXPECT_TRUE(preview->setDisplay(0, 1, true));
    for (int i = 0; i < nm; ++i) shown += preview->setDisplay(0, preview->markerBit(0, i), true);
    for (int i = 0; i < nb; ++i) shown += preview->setDisplay(0, preview->boneBit(0, i), true);
    ASSERT_EQ(shown, std::min(nm + nb, 126));

    // Beside the player and nearer the camera than the spot in front, so
    // that the picture shows it whole.
    const mud::Camera* cam = mud::Camera::getStack()->getActiveCamera();
    bent::Vec3f right = cam->getOrient().transformXAxis(),
                ahead = cam->getOrient().transformYAxis();
    right.z = ahead.z = 0.0f;
    right.normalize();
    ahead.normalize();
    const bent::Vec3f at = cam->getFocus()->getPos() - right * 1.3f - ahead * 0.5f;
    preview->move(bent::Vec3f(at.x, at.y, preview->getCellPosition().z),
                  mud::coords::orient(-ahead, 0.0f));
    ASSERT_TRUE(chars->doDebugThing());
    const mud::PreviewThing::EffectInfo* sparks = preview->getEntries()[0].effects.back();
    cancel();
    ASSERT_FALSE(handler().inMenu());
    frames(30);
    EXPECT_NE(sparks->handle.getNodeGraph(), nullptr) << "the test sparks play on";

    // A marker is starred while its free value is at least one half.
    mud::BoneMarker m = body->markers[0];
    m.attrs[7] = 0.49f;
    EXPECT_STREQ(mud::PreviewThing::markerLabel(m).c_str(), m.data->getName());
    m.attrs[7] = 0.5f;
    EXPECT_EQ(std::string(mud::PreviewThing::markerLabel(m).c_str()),
              std::string(m.data->getName()) + "*");
    frames(1);

    const reswrite::Picture p = screen();
    ASSERT_FALSE(p.rgba.empty());
    EXPECT_TRUE(goldentest::matchesGoldenPicture("character_preview_markers", p));

    // Taking the effects off stops the sparks.
    preview->clearEffects(-1);
    tick(2);
    EXPECT_TRUE(preview->getEntries()[0].effects.empty());
}

// The debug menu as drawn over the rooms, looked at.
TEST_F(DebugMenuLevelTest, GoldenDebugMenu) {
    enterSequence();
    ASSERT_TRUE(handler().inMenu());
    tick(2);
    stick(kDown);
    frames(3);
    const reswrite::Picture p = screen();
    ASSERT_FALSE(p.rgba.empty());
    EXPECT_TRUE(goldentest::matchesGoldenPicture("debug_menu", p));
}

}  // namespace

#endif
