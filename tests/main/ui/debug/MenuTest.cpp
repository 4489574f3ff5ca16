#include "main/ui/debug/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "main/ui/debug/MenuStack.h"

namespace {

using mud::Menu;
using mud::MenuItem;

// One frame of port 0: buttons held now (acknowledged flags cleared for
// the buttons that are up, as the controller poll does) and the stick.
class MenuTest : public ::testing::Test {
protected:
    MenuTest() { bent::sControllers[0].initControllerState(); }
    ~MenuTest() override { bent::sControllers[0].initControllerState(); }

    void frame(Menu& m, std::initializer_list<int> hold = {}, bent::Vec2f stick = {0, 0},
               float dt = 1.0f / 30.0f) {
        bent::ControllerState& c = bent::sControllers[0];
        for (int b = 0; b < bent::kControllerButtonCount; ++b) c.buttons[b] = 0.0f;
        for (int b : hold) c.buttons[b] = 1.0f;
        for (int b = 0; b < bent::kControllerButtonCount; ++b)
            if (c.buttons[b] == 0.0f) c.acknowledged[b] = 0;
        c.mainStick = stick;
        m.handleInput(dt);
    }
    static std::string sel(const Menu& m) {
        return m.getSelected() != nullptr ? m.getSelected()->getText() : "<none>";
    }
    // A menu of n plain lines named "0" .. "n-1".
    static Menu* lines(int n) {
        Menu* m = new Menu();
        for (int i = 0; i < n; ++i) m->lineItem("%d", i);
        return m;
    }
};

void countSelect(MenuItem* item, void* n) {
    ++*static_cast<int*>(n);
    item->setText("picked");
}

TEST_F(MenuTest, TheTreeIsWalkedInPreOrderAndLinesCountFromTheTitle) {
    bent::ref<Menu> m(new Menu());
    MenuItem* a = m->lineItem("a");
    MenuItem* a1 = a->lineItem("a1");
    MenuItem* a2 = a->lineItem("a2");
    MenuItem* b = m->lineItem("b");
    EXPECT_EQ(m->nextInOrder(), a);
    EXPECT_EQ(a->nextInOrder(), a1);
    EXPECT_EQ(a2->nextInOrder(), b);
    EXPECT_EQ(b->nextInOrder(), nullptr);
    EXPECT_EQ(b->prevInOrder(), a2);
    EXPECT_EQ(a1->prevInOrder(), a);
    EXPECT_EQ(m->prevInOrder(), nullptr);
    EXPECT_EQ(m->getLast(), b);
    EXPECT_EQ(a->getLast(), a2);
    EXPECT_EQ(b->getFlatIndex(), 4);
    EXPECT_EQ(m->getLineCount(), 5);
    EXPECT_EQ(a2->getMenu(), m.get());
    EXPECT_EQ(a2->getTopMenu(), nullptr);  // on no stack
    mud::MenuStack stack;
    stack.pushMenu(m);
    EXPECT_EQ(a2->getTopMenu(), m.get());
}

TEST_F(MenuTest, AChildMovesFromItsEarlierParentAndAnAncestorIsRefused) {
    bent::ref<Menu> m(new Menu());
    MenuItem* a = m->lineItem("a");
    MenuItem* b = m->lineItem("b");
    MenuItem* x = a->lineItem("x");
    ASSERT_TRUE(b->addChild(x));
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_EQ(x->getParent(), b);
    EXPECT_EQ(m->getLineCount(), 4);
    // A line under itself, or its own root under it, would make the walks loop.
    EXPECT_FALSE(x->addChild(x));
    EXPECT_FALSE(x->addChild(m.get()));
    EXPECT_FALSE(x->addChild(b));
    EXPECT_FALSE(m->addChild(nullptr));
    EXPECT_EQ(m->getLineCount(), 4);
    // A released child no longer names its old parent.
    bent::ref<MenuItem> kept(x);
    b->clearChildren();
    EXPECT_EQ(kept->getParent(), nullptr);
}

TEST_F(MenuTest, ChildrenSortByTextIgnoringCase) {
    bent::ref<MenuItem> root(new MenuItem("root"));
    for (const char* t : {"gamma", "Beta", "alpha", "Delta"}) root->lineItem("%s", t);
    root->sortChildren(0, 3);
    std::vector<std::string> got;
    for (int i = 0; i < root->getChildCount(); ++i) got.push_back(root->getChild(i)->getText());
    EXPECT_EQ(got, (std::vector<std::string>{"alpha", "Beta", "gamma", "Delta"}));
    root->sortChildren();
    EXPECT_STREQ(root->getChild(2)->getText(), "Delta");
}

TEST_F(MenuTest, HighlightColoursFollowTheItemsKind) {
    bent::ref<Menu> m(new Menu());
    MenuItem* parent = m->lineItem("p");
    MenuItem* leaf = parent->lineItem("l");
    MenuItem* fixed = m->lineItem("f");
    fixed->fixedColour = 7;
    struct Case {
        MenuItem* item;
        bool on;
        int colour;
    };
    for (const Case& c : {Case{m.get(), false, 0}, Case{parent, false, 1}, Case{leaf, false, 2},
                          Case{fixed, false, 7}, Case{leaf, true, 3}, Case{fixed, true, 3}}) {
        c.item->onHighlight(c.on);
        EXPECT_EQ(c.item->colourIndex, c.colour) << c.item->getText() << " " << c.on;
    }
}

TEST_F(MenuTest, ANewMenuSelectsItsFirstSelectableLineAndTheStickMovesIt) {
    bent::ref<Menu> m(lines(3));
    frame(*m);
    EXPECT_EQ(sel(*m), "0");
    EXPECT_EQ(m->getSelected()->colourIndex, 3);
    frame(*m);  // released: idle
    frame(*m, {}, {0, -1});
    EXPECT_EQ(sel(*m), "1");
    EXPECT_EQ(m->getChild(0)->colourIndex, 2);
    // A diagonal moves nothing.
    frame(*m);
    frame(*m, {}, {0.7f, -0.7f});
    EXPECT_EQ(sel(*m), "1");
    frame(*m);
    frame(*m, {}, {0, 1});
    EXPECT_EQ(sel(*m), "0");
    // Up from the first line stays there.
    frame(*m);
    frame(*m, {}, {0, 1});
    EXPECT_EQ(sel(*m), "0");
}

TEST_F(MenuTest, AHeldStickRepeatsAfterAThirdOfASecondThenEveryTwentiethOfOne) {
    bent::ref<Menu> m(lines(40));
    frame(*m);
    frame(*m);
    const float dt = 1.0f / 60.0f;
    std::vector<int> movedAt;
    int line = m->selectedLine;
    for (int f = 0; f < 30; ++f) {
        frame(*m, {}, {0, -1}, dt);
        if (m->selectedLine != line) movedAt.push_back(f);
        line = m->selectedLine;
    }
    // Frame 0 moves; the timer starts at -0.2833 and fires at 0.05: the
    // 20th held frame after it, then every third.
    ASSERT_GE(movedAt.size(), 3u);
    EXPECT_EQ(movedAt[0], 0);
    EXPECT_NEAR(movedAt[1], 20, 1);
    EXPECT_NEAR(movedAt[2] - movedAt[1], 3, 1);
    // Releasing and pushing again restarts the delay.
    frame(*m, {}, {0, 0}, dt);
    const int before = m->selectedLine;
    frame(*m, {}, {0, -1}, dt);
    frame(*m, {}, {0, -1}, dt);
    EXPECT_EQ(m->selectedLine, before + 1);
}

TEST_F(MenuTest, APressSelectsTwoCallsLaterOnceUntilReleased) {
    bent::ref<Menu> m(new Menu());
    int picked = 0;
    m->lineItem("a")->setSelectCallback(countSelect, &picked);
    frame(*m);
    frame(*m);
    frame(*m, {bent::BUTTON_A});  // armed
    frame(*m, {bent::BUTTON_A});  // still down, no new press: to select
    EXPECT_EQ(picked, 0);
    frame(*m, {bent::BUTTON_A});  // two calls after the press
    EXPECT_EQ(picked, 1);
    for (int i = 0; i < 10; ++i) frame(*m, {bent::BUTTON_A});
    EXPECT_EQ(picked, 1);
    frame(*m);
    frame(*m, {bent::BUTTON_START});
    frame(*m);
    frame(*m);
    EXPECT_EQ(picked, 2);
    EXPECT_STREQ(m->getSelected()->getText(), "picked");
}

void cancelled(MenuItem* menu, void* n) {
    ++*static_cast<int*>(n);
    // The menu takes itself off the stack from inside the call.
    auto* self = static_cast<Menu*>(menu);
    self->stack->removeMenu(self);
}

TEST_F(MenuTest, CancelMayTakeTheMenuOffItsStackWhileItRuns) {
    mud::MenuStack stack;
    int n = 0;
    Menu* m = lines(2);
    m->cancelFn = cancelled;
    m->cancelData = &n;
    stack.pushMenu(m);
    stack.handleInput(0.03f);
    stack.handleInput(0.03f);
    bent::sControllers[0].buttons[bent::BUTTON_B] = 1.0f;
    stack.handleInput(0.03f);
    bent::sControllers[0].buttons[bent::BUTTON_B] = 0.0f;
    bent::sControllers[0].acknowledged[bent::BUTTON_B] = 0;
    stack.handleInput(0.03f);
    stack.handleInput(0.03f);  // performed: freed once the call returns
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(stack.empty());
    stack.popMenu();  // nothing on an empty stack
    stack.handleInput(0.03f);
    stack.renderUI();
}

TEST_F(MenuTest, TheStickSelectsRightAndNegativelyLeft) {
    bent::ref<Menu> m(new Menu());
    int right = 0, left = 0;
    MenuItem* a = m->lineItem("a");
    a->setSelectCallback(countSelect, &right);
    a->setNegSelectCallback(countSelect, &left);
    frame(*m);
    frame(*m);
    frame(*m, {}, {1, 0});
    frame(*m);
    frame(*m, {}, {-1, 0});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
}

// Opens into three lines; closing frees them.
class Folder : public MenuItem {
public:
    Folder() : MenuItem("folder") { setSelectCallback(subMenuCallback, nullptr); }
    bool onExpandCollapse(bool expand) override {
        clearChildren();
        if (expand)
            for (int i = 0; i < 3; ++i) lineItem("child %d", i);
        return expand;
    }
};

// A line whose select empties its parent list (the page it is on).
void closeParent(MenuItem* item, void*) {
    item->getParent()->clearChildren();
    // Still alive: the callback holds it.
    item->setText("closed");
}

TEST_F(MenuTest, OpeningAListScrollsToItsEndAndACallbackMayFreeItsOwnList) {
    mud::MenuStack stack;
    Menu* m = lines(0);
    auto* f = new Folder();
    m->addChild(f);
    stack.pushMenu(m);
    MenuItem::subMenuCallback(f, nullptr);
    EXPECT_EQ(f->expanded, 1);
    ASSERT_EQ(m->itemsToShow.size(), 1u);
    EXPECT_EQ(m->itemsToShow[0].get(), f->getChild(2));
    MenuItem::subMenuCallback(f, nullptr);
    EXPECT_EQ(f->expanded, 0);
    EXPECT_EQ(f->getChildCount(), 0);

    MenuItem* page = m->lineItem("page");
    MenuItem* line = page->lineItem("x");
    line->setSelectCallback(closeParent, nullptr);
    m->showItem(line);
    line->onSelect();
    EXPECT_EQ(page->getChildCount(), 0);
    // The queued line is alive but out of the tree: the menu drops it.
    m->moveSelection(0);
    EXPECT_NE(m->getSelected(), nullptr);
}

TEST_F(MenuTest, AMenuWithOnlyItsTitleSelectsNothing) {
    bent::ref<Menu> m(new Menu());
    frame(*m);
    frame(*m, {}, {0, -1});
    frame(*m, {}, {1, 0});
    EXPECT_EQ(m->getSelected(), nullptr);
    EXPECT_STREQ(m->getText(), "No title");
}

TEST_F(MenuTest, MovingUpPastTheFirstSelectableLineShowsTheHeaderLines) {
    bent::ref<Menu> m(new Menu());
    // Two header lines that cannot be selected, then three that can.
    struct Header : MenuItem {
        explicit Header(const char* t) : MenuItem(t) {}
        bool isSelectable() const override { return false; }
    };
    m->addChild(new Header("h1"));
    m->addChild(new Header("h2"));
    for (int i = 0; i < 3; ++i) m->lineItem("%d", i);
    m->moveSelection(0);
    EXPECT_EQ(sel(*m), "0");
    m->firstVisibleLine = 3;
    m->moveSelection(-1);
    EXPECT_EQ(m->firstVisibleLine, 2);
    m->moveSelection(-5);
    EXPECT_EQ(m->firstVisibleLine, 1);
    m->moveSelection(2);
    EXPECT_EQ(sel(*m), "2");
}

}  // namespace
