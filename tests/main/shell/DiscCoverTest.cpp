/*
 * Sets the host drive to one state after another to see when the game stops for the disc, and
 * checks the message chosen by status and language. checkDiscCover returns whether play can go on
 * and mirrors the opposite in discCoverOpened.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include "main/shell/GameLoop.h"
#include "platform/dvd/DVD.h"
#include "support/DiscFolder.h"

namespace {

TEST(DiscCoverTest, TheGameStopsOnlyForStatesTheDiscReaderCannotReadIn) {
    DiscFolder disc;
    struct Case {
        int32_t state;
        bool usable;
    } cases[] = {{DVD_STATE_END, true},           {DVD_STATE_BUSY, true},
                 {DVD_STATE_MOTOR_STOPPED, true}, {DVD_STATE_PAUSING, true},
                 {DVD_STATE_COVER_OPEN, false},   {DVD_STATE_NO_DISK, false},
                 {DVD_STATE_WRONG_DISK, false},   {DVD_STATE_RETRY, false}};
    for (const Case& c : cases) {
        host::dvdSetDriveStatus(c.state);
        EXPECT_EQ(checkDiscCover(), c.usable) << c.state;
        EXPECT_EQ(discCoverOpened, c.usable ? 0 : 1);
    }
    // The drive state is global, so it is put back to a usable one for later tests.
    host::dvdSetDriveStatus(DVD_STATE_END);
}

TEST(DiscCoverTest, MessagesByStatusAndLanguage) {
    // Status 0 has no message, so callers must expect null.
    EXPECT_EQ(game::discMessage(0, 0), nullptr);
    EXPECT_EQ(std::wcscmp(game::discMessage(1, 0),
                          L"The Disc Cover is open.  If you want to continue the game, please "
                          L"close the Disc Cover."),
              0);
    // Language 0 shares one text between statuses 2 and 3, while language 3 has two.
    EXPECT_EQ(std::wcscmp(game::discMessage(2, 0), game::discMessage(3, 0)), 0);
    EXPECT_NE(std::wcscmp(game::discMessage(2, 3), game::discMessage(3, 3)), 0);
    EXPECT_EQ(
        std::wcscmp(game::discMessage(2, 1),
                    L"Veuillez ins\u00e9rer le disque Dolorama - d'apr\u00e8s Quovel Tandrel."),
        0);
    EXPECT_NE(std::wcschr(game::discMessage(4, 0), L'\n'), nullptr);
    // An unknown status or language gives this general text and not null.
    EXPECT_EQ(std::wcscmp(game::discMessage(9, 0), L"An unexplained error happened."), 0);
    EXPECT_EQ(std::wcscmp(game::discMessage(1, 7), L"An unexplained error happened."), 0);
}

}  // namespace
