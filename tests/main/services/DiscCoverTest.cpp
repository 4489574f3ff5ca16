/*
 * Checks which drive states let the game go on, which message belongs to a status and a language,
 * and how a message is broken into lines. The drive state is set by hand through the host, and the
 * wrapping is measured with the built-in font, so the expected line counts depend on its glyph
 * widths.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"
#include "main/services/DiscCover.h"
#include "main/services/FullScreenText.h"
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
        // The flag is the opposite of the result and is written for usable states too.
        EXPECT_EQ(discCoverOpened, c.usable ? 0 : 1);
    }
    // The drive status outlasts this test, so it is put back to a readable state.
    host::dvdSetDriveStatus(DVD_STATE_END);
}

TEST(DiscCoverTest, MessagesByStatusAndLanguage) {
    // Status 0 has no message at all: a null pointer, not an empty string.
    EXPECT_EQ(game::discMessage(0, 0), nullptr);
    EXPECT_EQ(std::wcscmp(game::discMessage(1, 0),
                          L"The Disc Cover is open.  If you want to continue the game, please "
                          L"close the Disc Cover."),
              0);
    // Statuses 2 and 3 share one text in language 0 but have separate texts in language 3.
    EXPECT_EQ(std::wcscmp(game::discMessage(2, 0), game::discMessage(3, 0)), 0);
    EXPECT_NE(std::wcscmp(game::discMessage(2, 3), game::discMessage(3, 3)), 0);
    EXPECT_EQ(
        std::wcscmp(game::discMessage(2, 1),
                    L"Veuillez ins\u00e9rer le disque Dolorama - d'apr\u00e8s Quovel Tandrel."),
        0);
    EXPECT_NE(std::wcschr(game::discMessage(4, 0), L'\n'), nullptr);
    // An unknown status (9) and an unknown language (7) both fall back to the same English text.
    EXPECT_EQ(std::wcscmp(game::discMessage(9, 0), L"An unexplained error happened."), 0);
    EXPECT_EQ(std::wcscmp(game::discMessage(1, 7), L"An unexplained error happened."), 0);
}

// Lines break at the last space that keeps them within 576 pixels; given
// line feeds are spaces first; a word wider than a line stays whole.
TEST(DiscCoverTest, MessagesWrapAtTheLastSpaceThatFits) {
    const twig::FontResource* font = mud::getBuiltInFont();
    ASSERT_NE(font, nullptr);
    const std::wstring word(60, L'w');
    struct Case {
        std::wstring text;
        int lines;
    } cases[] = {
        {L"Short text.", 1},
        {L"Two\nlines given", 1},
        {std::wstring(L"The Game Disc could not be read.  Please\nread the Nintendo GameCube\n") +
             L"Instruction Booklet\nfor more information.",
         3},
        // The long word moves to a line of its own start, and what follows
        // it stays there.
        {L"a " + word + L" b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        bent::FWString<512> text(c.text.c_str());
        wrapText(text, font);
        std::wstring wrapped = text.c_str();
        // Wrapping swaps spaces and line feeds one for one, so the length must not change.
        ASSERT_EQ(wrapped.size(), c.text.size());
        int lines = 1;
        size_t start = 0;
        // The loop runs one step past the last character so that the final line, which no line
        // feed ends, is measured too.
        for (size_t i = 0; i <= wrapped.size(); ++i) {
            if (i < wrapped.size() && wrapped[i] != L'\n') continue;
            const std::wstring line = wrapped.substr(start, i - start);
            // A line without a space cannot be broken further, and one with the long word may be
            // too wide, so neither is held to the limit.
            if (line.find(L' ') != std::wstring::npos && line.find(word) == std::wstring::npos) {
                EXPECT_LE(mud::ui::stringExtent(font, line.c_str()), 576.0f);
            }
            // The next word would not have fitted on this line.
            if (i < wrapped.size()) {
                ++lines;
                // For the last word next is npos; the count is then huge and substr stops at the
                // end of the text.
                const size_t next = wrapped.find_first_of(L" \n", i + 1);
                const std::wstring longer = line + L" " + wrapped.substr(i + 1, next - i - 1);
                // A line of one word is left out, such as the "a" ahead of the long word.
                if (line.find(L' ') != std::wstring::npos) {
                    EXPECT_GT(mud::ui::stringExtent(font, longer.c_str()), 576.0f);
                }
            }
            start = i + 1;
        }
        EXPECT_EQ(lines, c.lines) << std::string(wrapped.begin(), wrapped.end());
    }
    // Only 511 characters are kept.
    EXPECT_EQ(bent::FWString<512>(std::wstring(600, L'x').c_str()).length(), 511u);
}

}  // namespace
