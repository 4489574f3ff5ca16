#include <memory>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "main/services/SaveGameTestSupport.h"
#include "main/ui/SaveGameMenu.h"

namespace {

// Every card state on every page of the save menu that talks to the card:
// the pages the menu then passes through, until it rests on a page with
// buttons or closes. The card holds a save of the selected slot each time.
class SaveGameMenuCardTableTest : public SaveGameFixture {
protected:
    std::string path(SaveGameMenu& m) {
        std::string p = std::to_string(m.getCurrentPage());
        unsigned last = m.getCurrentPage();
        for (int i = 0; i < 600 && !m.done && m.getPage(m.getCurrentPage())->getControls().empty();
             ++i) {
            bent::waitForNextFrame();  // a main-loop pass: the page timer runs
            m.updateTask();
            if (m.getCurrentPage() != last) {
                last = m.getCurrentPage();
                p += ">" + std::to_string(last);
            }
        }
        if (m.done) p += ">done";
        return p;
    }
    void saved() {
        bool r = false;
        SaveGameMenu m(false, &r);
        m.trySave();
        ASSERT_EQ(path(m), "1>2>done");
    }
};

enum Page {
    CHANGED_YES = 20,    // "yes": save without the id check
    CARD_RETRY = 8,      // "retry": the checking page, then the save
    FORMAT_YES = 10,     // "yes": format
    OVERWRITE_YES = 28,  // "yes": save, id checked
    DELETE_YES = 31,     // "yes": delete the file
    NEW_FILE_YES = 4,    // "yes": a new, empty file, then the save
};

TEST_F(SaveGameMenuCardTableTest, EveryCardStateOnEveryPage) {
    using namespace host;
    struct Case {
        Page page;
        int32_t event;
        const char* path;
    };
    const Case cases[] = {
        {CHANGED_YES, INPUT_CARD_OK, "1>2>done"},
        {CHANGED_YES, INPUT_CARD_PULL, "8"},
        {CHANGED_YES, INPUT_CARD_WRONG_DEVICE, "12"},
        {CHANGED_YES, INPUT_CARD_WRONG_REGION, "13"},
        {CHANGED_YES, INPUT_CARD_BROKEN, "9"},
        {CHANGED_YES, INPUT_CARD_FULL, "1>7"},
        {CHANGED_YES, INPUT_CARD_DAMAGED, "11"},
        {CHANGED_YES, INPUT_CARD_DAMAGED_HEADER, "11"},
        {CHANGED_YES, INPUT_CARD_IOERROR, "14"},
        {CHANGED_YES, INPUT_CARD_FATAL, "8"},
        {CHANGED_YES, INPUT_CARD_BUSY, "1>2>done"},

        {CARD_RETRY, INPUT_CARD_OK, "25>1>2>done"},
        {CARD_RETRY, INPUT_CARD_PULL, "8"},
        {CARD_RETRY, INPUT_CARD_WRONG_DEVICE, "25>12"},
        {CARD_RETRY, INPUT_CARD_WRONG_REGION, "25>13"},
        {CARD_RETRY, INPUT_CARD_BROKEN, "25>9"},
        {CARD_RETRY, INPUT_CARD_FULL, "25>1>7"},
        {CARD_RETRY, INPUT_CARD_DAMAGED, "25>11"},
        {CARD_RETRY, INPUT_CARD_DAMAGED_HEADER, "25>11"},
        {CARD_RETRY, INPUT_CARD_IOERROR, "25>14"},
        {CARD_RETRY, INPUT_CARD_FATAL, "8"},
        {CARD_RETRY, INPUT_CARD_BUSY, "25>1>2>done"},

        // Only a card that still needs it is formatted; one that changed
        // since the question (here: it holds the game's file) is not.
        {FORMAT_YES, INPUT_CARD_OK, "26"},
        {FORMAT_YES, INPUT_CARD_PULL, "8"},
        {FORMAT_YES, INPUT_CARD_WRONG_DEVICE, "26"},
        {FORMAT_YES, INPUT_CARD_WRONG_REGION, "18>19>1>2>done"},
        {FORMAT_YES, INPUT_CARD_BROKEN, "18>19>1>2>done"},
        {FORMAT_YES, INPUT_CARD_FULL, "26"},
        {FORMAT_YES, INPUT_CARD_DAMAGED, "26"},
        {FORMAT_YES, INPUT_CARD_DAMAGED_HEADER, "26"},
        {FORMAT_YES, INPUT_CARD_IOERROR, "26"},
        {FORMAT_YES, INPUT_CARD_FATAL, "8"},
        {FORMAT_YES, INPUT_CARD_BUSY, "26"},

        {OVERWRITE_YES, INPUT_CARD_OK, "1>2>done"},
        {OVERWRITE_YES, INPUT_CARD_PULL, "8"},
        {OVERWRITE_YES, INPUT_CARD_WRONG_DEVICE, "12"},
        {OVERWRITE_YES, INPUT_CARD_WRONG_REGION, "13"},
        {OVERWRITE_YES, INPUT_CARD_BROKEN, "9"},
        {OVERWRITE_YES, INPUT_CARD_FULL, "1>7"},
        {OVERWRITE_YES, INPUT_CARD_DAMAGED, "11"},
        {OVERWRITE_YES, INPUT_CARD_DAMAGED_HEADER, "11"},
        {OVERWRITE_YES, INPUT_CARD_IOERROR, "14"},
        {OVERWRITE_YES, INPUT_CARD_FATAL, "8"},
        {OVERWRITE_YES, INPUT_CARD_BUSY, "1>2>done"},

        {DELETE_YES, INPUT_CARD_OK, "22>23>0"},
        {DELETE_YES, INPUT_CARD_PULL, "8"},
        {DELETE_YES, INPUT_CARD_WRONG_DEVICE, "24"},
        {DELETE_YES, INPUT_CARD_WRONG_REGION, "24"},
        {DELETE_YES, INPUT_CARD_BROKEN, "24"},
        {DELETE_YES, INPUT_CARD_FULL, "22>23>0"},
        {DELETE_YES, INPUT_CARD_DAMAGED, "22>23>0"},
        {DELETE_YES, INPUT_CARD_DAMAGED_HEADER, "22>23>0"},
        {DELETE_YES, INPUT_CARD_IOERROR, "24"},
        {DELETE_YES, INPUT_CARD_FATAL, "8"},
        {DELETE_YES, INPUT_CARD_BUSY, "22>23>0"},

        // The empty file's write, then the save's own checks.
        {NEW_FILE_YES, INPUT_CARD_OK, "5>1>2>done"},
        {NEW_FILE_YES, INPUT_CARD_PULL, "5>8"},
        {NEW_FILE_YES, INPUT_CARD_WRONG_DEVICE, "5>12"},
        {NEW_FILE_YES, INPUT_CARD_WRONG_REGION, "5>16"},
        {NEW_FILE_YES, INPUT_CARD_BROKEN, "5>16"},
        {NEW_FILE_YES, INPUT_CARD_FULL, "5>1>7"},
        {NEW_FILE_YES, INPUT_CARD_DAMAGED, "5>1>2>done"},
        {NEW_FILE_YES, INPUT_CARD_DAMAGED_HEADER, "5>1>2>done"},
        {NEW_FILE_YES, INPUT_CARD_IOERROR, "5>14"},
        {NEW_FILE_YES, INPUT_CARD_FATAL, "5>16"},
        {NEW_FILE_YES, INPUT_CARD_BUSY, "5>1>2>done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " / " + std::to_string(c.event));
        event(INPUT_CARD_INSERT);
        event(INPUT_CARD_OK);
        saved();
        event(c.event);
        bool result = false;
        SaveGameMenu m(false, &result);
        m.setCurrentPage(c.page);
        // The page's own button: "yes" (focused on "no" at first), "retry".
        if (c.page != CARD_RETRY) m.setFocus(0);
        m.activateFocus();
        EXPECT_EQ(path(m), c.path);
        event(INPUT_CARD_OK);
        deleteSaveFile();
    }
}

// A write that did not land leaves the card's id the known one: retrying
// once there is room saves without asking about a changed card.
TEST_F(SaveGameMenuCardTableTest, AFailedWriteDoesNotMakeTheCardStrange) {
    saved();
    event(host::INPUT_CARD_FULL);
    SaveGameMenu m(false, nullptr);
    m.trySave();
    EXPECT_EQ(path(m), "1>7");
    event(host::INPUT_CARD_ROOM);
    m.checkMemoryCard();
    EXPECT_EQ(path(m), "25>1>2>done");
}

// Faults that strike while the card works, on the pages that wait for it:
// the overwrite (29), the format (18) and the new file (5).
TEST_F(SaveGameMenuCardTableTest, FaultsWhileTheCardWorks) {
    using namespace host;
    struct Case {
        unsigned page;
        int32_t event;
        const char* path;
    };
    const Case cases[] = {
        {29, INPUT_CARD_OK, "29>30>done"}, {29, INPUT_CARD_PULL, "29>32"},
        {29, INPUT_CARD_FULL, "29>7"},     {29, INPUT_CARD_IOERROR, "29>14"},
        {29, INPUT_CARD_FATAL, "29>32"},   {18, INPUT_CARD_OK, "18>19>1>2>done"},
        {18, INPUT_CARD_PULL, "18>17"},    {18, INPUT_CARD_IOERROR, "18>17"},
        {18, INPUT_CARD_FATAL, "18>17"},   {5, INPUT_CARD_OK, "5>1>2>done"},
        {5, INPUT_CARD_PULL, "5>8"},       {5, INPUT_CARD_FULL, "5>1>7"},
        {5, INPUT_CARD_IOERROR, "5>14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " / " + std::to_string(c.event));
        event(INPUT_CARD_INSERT);
        event(INPUT_CARD_OK);
        if (c.page != 18) saved();
        if (c.page == 18) event(INPUT_CARD_BROKEN);
        bool result = false;
        SaveGameMenu m(false, &result);
        if (c.page == 29) {
            m.trySave();
            m.setCurrentPage(29);  // the page preview's way in
        } else if (c.page == 18) {
            m.format();
            event(INPUT_CARD_OK);  // the card mends as it is formatted
        } else {
            m.makeNewSaveFile();
        }
        ASSERT_EQ(m.getCurrentPage(), c.page);
        event(c.event);
        EXPECT_EQ(path(m), c.path);
        event(INPUT_CARD_INSERT);
        event(INPUT_CARD_OK);
        deleteSaveFile();
    }
}

}  // namespace
