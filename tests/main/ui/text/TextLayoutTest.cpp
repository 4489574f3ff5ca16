#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/ui/text/TextPage.h"
#include "main/ui/text/TextTestSupport.h"
#include "main/ui/text/TextWidget.h"

namespace {

using Pages = std::vector<std::vector<std::string>>;

float width(const twig::FontResource* f, const std::string& s) {
    return game::textExtent(f, s.data(), s.data() + s.size());
}

class TextLayoutTest : public texttest::TextFixture {
protected:
    void SetUp() override {
        texttest::TextFixture::SetUp();
        if (font == nullptr) return;
        lua("TextColors = { gold = { red = 1, green = 0.8, blue = 0.2 } }\n"
            "Icons = { button_a = { w = 18, h = 18, texturename = 'interface/icons/button_a.tif' "
            "},\n"
            "          bent = { w = -4, h = -9, texturename = 'interface/icons/button_a.tif' },\n"
            "          bare = { w = 10, h = 10 } }");
        lineHeight = static_cast<float>(font->getLineHeight());
        boxWidth = width(font, "Hello world");
        // Three lines to a page: the third line's close passes the bottom.
        setBox(boxWidth, 2.5f);
    }
    void setBox(float w, float lines) {
        widget.boxLeft = 0.0f;
        widget.boxRight = w;
        widget.boxTop = 0.0f;
        widget.boxBottom = -lines * lineHeight;
        widget.font = font;
        widget.textColour = bent::Color4f::WHITE;
        widget.tabStop = 25;
        widget.revealRate = 0.0f;
        widget.endOfPagePause = 1.0f;
    }
    // Tags write the widget's style for the rest of the text; each layout
    // here starts from the same.
    void layout(const std::string& text) {
        widget.pages.clear();
        widget.font = font;
        widget.textColour = bent::Color4f::WHITE;
        widget.tabStop = 25;
        std::string rest = text;
        int guard = 0;
        do {
            widget.parsePage(rest);
        } while (!rest.empty() && ++guard < 1000);
        ASSERT_LT(guard, 1000) << "the layout makes no progress";
    }
    // Each page's lines; a line's phrases joined by '|'.
    Pages lines() const {
        Pages out;
        for (const game::TextPage& p : widget.pages) {
            std::vector<std::string> page;
            std::string line;
            bool open = false;
            for (size_t i = 0; i < p.phrases.size(); ++i) {
                if (open) line += "|";
                line += p.phrases[i].text;
                open = true;
                if (p.phrases[i].lineBreaksAfter != 0) {
                    page.push_back(line);
                    line.clear();
                    open = false;
                }
            }
            if (open) page.push_back(line);
            out.push_back(page);
        }
        return out;
    }

    game::TextWidget widget;
    float lineHeight = 0.0f, boxWidth = 0.0f;
};

TEST_F(TextLayoutTest, MarkupLaysOutIntoLinesAndPages) {
    struct Case {
        const char* text;
        Pages pages;
    } cases[] = {
        {"", {{""}}},
        {"Hello world", {{"Hello world"}}},  // exactly as wide as the box fits
        {"Hello world again", {{"Hello world", "again"}}},
        {"Hello<br>world", {{"Hello", "world"}}},
        {"Hello world<br>x", {{"Hello world", "x"}}},  // a full line before a tag
        {"Hello <color gold>world", {{"Hello |world"}}},
        {"Hel<foo>lo", {{"Hello"}}},           // an unknown tag goes
        {"Hello <color gold", {{"Hello |"}}},  // unclosed: to the end
        {"a<font nope>b", {{"ab"}}},           // a font not loaded goes
        {"a<icon nope>b", {{"ab"}}},           // so does an unknown icon
        {"a<icon bare>b", {{"ab"}}},           // and one without picture
        {"a<page>b", {{"a"}, {"b"}}},
        {"<page>Hello", {{}, {"Hello"}}},
        {"a<page>", {{"a"}}},
        {"Hello world Hello world Hello world Hello world",
         {{"Hello world", "Hello world", "Hello world"}, {"Hello world"}}},
        // More lines than the page holds: the rest goes on the next page.
        {"a<br>b<br>c<br>d<br>e", {{"a", "b", "c"}, {"d", "e"}}},
        {"a<tab>b", {{"a|b"}}},
        {"a <pause 1>b", {{"a |b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layout(c.text);
        EXPECT_EQ(lines(), c.pages);
    }
}

TEST_F(TextLayoutTest, PhrasesOfALineShareItsWidthAndCarryTheirStyle) {
    layout("Hello <color gold>world<br>x");
    ASSERT_EQ(widget.pages.size(), 1u);
    const auto& ph = widget.pages[0].phrases;
    ASSERT_EQ(ph.size(), 3u);
    EXPECT_EQ(ph[0].lineWidth, boxWidth);
    EXPECT_EQ(ph[1].lineWidth, boxWidth);
    EXPECT_EQ(ph[2].lineWidth, width(font, "x"));
    EXPECT_EQ(ph[0].colour.g, 1.0f);
    EXPECT_EQ(ph[1].colour.g, 0.8f);
    EXPECT_EQ(ph[2].colour.g, 0.8f);  // the colour holds on
    EXPECT_EQ(ph[1].lineBreaksAfter, 1);

    // The style in force at a page break carries over to the next page.
    layout("a <color gold>b<page>c");
    ASSERT_EQ(widget.pages.size(), 2u);
    EXPECT_EQ(widget.pages[1].phrases[0].colour.g, 0.8f);

    // An unknown colour reads TextColors itself: opaque black, reported.
    takeLog();
    layout("a<color nosuch>b");
    EXPECT_EQ(widget.pages[0].phrases[1].colour.r, 0.0f);
    EXPECT_EQ(widget.pages[0].phrases[1].colour.a, 1.0f);
    EXPECT_NE(takeLog().find("no colour \"nosuch\""), std::string::npos);

    // A loaded font starts a phrase in it.
    const twig::FontResource* courier =
        mud::findResource<twig::FontResource>("interface/courier new14");
    ASSERT_NE(courier, nullptr);
    layout("a<font interface/courier new14 >b");
    ASSERT_EQ(widget.pages[0].phrases.size(), 2u);
    EXPECT_EQ(widget.pages[0].phrases[1].font, courier);
    EXPECT_EQ(widget.font, courier);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsBrokenAndEveryLineMovesOn) {
    const std::string word = "Hellohellohellohellohello";
    for (float w : {boxWidth, 3.0f, 0.0f, -50.0f}) {
        SCOPED_TRACE(w);
        setBox(w, 2.5f);
        layout(word + " end");
        std::string all;
        int lineCount = 0;
        for (const game::TextPage& p : widget.pages) {
            for (const game::Phrase& ph : p.phrases) {
                all += ph.text;
                ++lineCount;
                // One character may overflow a box narrower than it.
                if (ph.text.size() > 1) {
                    EXPECT_LE(width(font, ph.text), std::max(w, 0.0f));
                }
            }
        }
        all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
        EXPECT_EQ(all, word + "end");
        EXPECT_GE(lineCount, 2);
    }
    // Before a line break with no blank to cut at, too.
    setBox(boxWidth, 2.5f);
    layout(word + "<br>x");
    EXPECT_EQ(lines().back().back(), "x");
    // A character the decoder cannot read never stalls it.
    setBox(1.0f, 2.5f);
    layout("\xF0\x9F\x98\x80\xC3 \xE9\x80");
    EXPECT_FALSE(widget.pages.empty());
}

TEST_F(TextLayoutTest, TabsGoToTheNextStopBeyondThePen) {
    setBox(1000.0f, 2.5f);
    const int hello = static_cast<int>(width(font, "Hello"));
    struct Case {
        std::string text;
        int offset;  // of the last phrase
    } cases[] = {
        {"<tab>x", 25},
        {"<settab " + std::to_string(hello) + ">Hello<tab>x", 2 * hello},  // at least 1 px beyond
        {"<tab><tab>x", 50},
        {"<settab 0><tab>x", 1},  // a stop under 1 px counts as 1
        {"<settab -7>a<tab>x", static_cast<int>(width(font, "a")) + 1},
        {"<settab><tab>x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layout(c.text);
        EXPECT_EQ(widget.pages[0].phrases.back().startOffset, c.offset);
        EXPECT_EQ(widget.pages[0].phrases.back().text, "x");
    }
}

TEST_F(TextLayoutTest, PausesAndRatesSetTheRevealAndEndTicks) {
    setBox(1000.0f, 2.5f);
    const std::string long100(100, 'a');
    struct Case {
        std::string text;
        int reveal;
    } cases[] = {
        {"<pause 1.5>", 45},  // 1.5 s at 30 ticks a second
        {"<pause  2>", 60},
        {"<pause>", 0},
        {"<pause x>", 0},
        {"<pause -2>", 0},
        {"<pause nan>", 0},
        {"<pause inf>", 0},
        {"<pause 1e30>", game::kMaxTextTicks},
        {"<rate 30>abc", 3},  // 3 bytes at 30 bytes a second
        {"<rate 0>abc", 0},
        {"<rate -5>abc", 0},
        {"<rate>abc", 0},
        {"<rate 1>" + long100, 3000},
        {"<rate 99999999999999>" + long100, 0},
        {"<rate 30>abc<pause 1>def", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layout(c.text);
        EXPECT_EQ(widget.pages[0].revealTick, c.reveal);
        // One second of end-of-page pause after the reveal, within the clamp.
        EXPECT_EQ(widget.pages[0].endTick, std::min(c.reveal + 30, game::kMaxTextTicks));
    }
    takeLog();
    layout("<pause>a<pause -1>");
    EXPECT_NE(takeLog().find("<pause> is no pause"), std::string::npos);
}

TEST_F(TextLayoutTest, IconsSitInTheLineAfterTheTextBeforeThem) {
    setBox(1000.0f, 2.5f);
    widget.revealRate = 30.0f;
    layout("Press <icon button_a > now");
    const game::TextPage& p = widget.pages[0];
    ASSERT_EQ(p.icons.size(), 1u);
    const game::TextIcon& icon = p.icons[0];
    EXPECT_NE(icon.surface, nullptr);
    EXPECT_EQ(icon.x, width(font, "Press "));
    EXPECT_EQ(icon.y, (18.0f - lineHeight) * 0.5f);
    EXPECT_EQ(icon.width, 18.0f);
    EXPECT_EQ(icon.revealTick, 6);  // "Press " at 30 bytes a second
    EXPECT_EQ(icon.phraseIndex, 0);
    ASSERT_EQ(p.phrases.size(), 2u);
    EXPECT_EQ(p.phrases[1].startOffset, static_cast<int>(width(font, "Press ") + 18.0f));
    EXPECT_EQ(p.phrases[1].lineWidth, width(font, "Press  now") + 18.0f);
    // An icon first on the line names the phrase that comes next.
    layout("<icon button_a>x");
    EXPECT_EQ(widget.pages[0].icons[0].phraseIndex, 0);
    // Negative sizes are no size.
    layout("a<icon bent>b");
    ASSERT_EQ(widget.pages[0].icons.size(), 1u);
    EXPECT_EQ(widget.pages[0].icons[0].width, 0.0f);
    EXPECT_EQ(widget.pages[0].icons[0].height, 0.0f);
}

// Markup cut and joined at random (tags unclosed, doubled, empty, bytes
// that are no UTF-8, boxes narrower than a character or upside down)
// always lays out: every page takes some of the text.
TEST_F(TextLayoutTest, RandomMarkupAlwaysLaysOutAndMovesOn) {
    const char* pieces[] = {"Hello",
                            " ",
                            "world",
                            "<br>",
                            "<page>",
                            "<tab>",
                            "<pause 0.2>",
                            "<pause",
                            "<rate 9>",
                            "<rate -1>",
                            "<settab 0>",
                            "<color gold>",
                            "<color",
                            "<icon button_a>",
                            "<icon nope>",
                            "<font nope>",
                            "<",
                            ">",
                            "<>",
                            "\xC3",
                            "\xE9\x80",
                            "\xF0\x9F\x98\x80",
                            "Hellohellohellohellohello"};
    const int n = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = static_cast<int>(next() % 30);
        for (int i = 0; i < count; ++i) text += pieces[next() % static_cast<unsigned>(n)];
        SCOPED_TRACE(text);
        setBox(static_cast<float>(next() % 300) - 20.0f, static_cast<float>(next() % 4));
        widget.pages.clear();
        std::string rest = text;
        size_t pages = 0;
        do {
            const size_t before = rest.size();
            widget.parsePage(rest);
            ASSERT_TRUE(rest.empty() || rest.size() < before) << "a page took nothing";
            ++pages;
        } while (!rest.empty());
        EXPECT_EQ(widget.pages.size(), pages);
    }
}

}  // namespace
