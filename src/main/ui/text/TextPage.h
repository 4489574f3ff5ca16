#pragma once

#include <string>
#include <vector>

#include "elem/bent/math/Color4f.h"

namespace twig {
class FontResource;
class SurfaceResource;
}  // namespace twig

namespace game {

// A run of text in one style on one line.
struct Phrase {
    std::string text;  // UTF-8
    const twig::FontResource* font = nullptr;
    bent::Color4f colour;
    float rate = 0.0f;  // bytes revealed a second; 0 at once
    // Not 0: the phrase starts this far right of the box's left edge (after
    // a tab or an icon); 0: where the previous phrase ended.
    int startOffset = 0;
    int lineBreaksAfter = 0;
    // The width of the whole line, for right and centred justification.
    float lineWidth = 0.0f;
};

// An inline picture; drawn once the page clock reaches its reveal tick.
struct TextIcon {
    twig::SurfaceResource* surface = nullptr;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    int revealTick = 0;
    int phraseIndex = 0;  // the phrase whose line width places it
};

// The reveal and end ticks never pass this: about nine days at 30 ticks a
// second, far inside an int.
constexpr int kMaxTextTicks = 1 << 24;

struct TextPage {
    std::vector<Phrase> phrases;
    std::vector<TextIcon> icons;
    int revealTick = 0;  // ticks the page's text needs to be revealed
    int endTick = 0;     // the page clock from which the page may be advanced

    // Appends the phrase: the pen moves right by its width, the reveal
    // tick grows by its bytes at its rate (a rate <= 0 reveals at once), and
    // it and the earlier phrases of its line take the pen as line width.
    void addPhrase(const Phrase& phrase, float& penX);
    // Ends the phrase at a tag beginning `tagAt` bytes into its text and
    // ending before `after`: the text before the tag becomes a phrase (and
    // the current one starts afresh at no offset), the text after the tag
    // becomes the current phrase's text.
    void addPhraseBeforeTag(Phrase& current, size_t tagAt, size_t after, float& penX);
    // Adds seconds of pause to the reveal tick: not finite or negative adds
    // nothing, and the sum stays within kMaxTextTicks.
    void addRevealSeconds(double seconds);
};

// Ticks as an int within 0 .. kMaxTextTicks; NaN gives 0.
int clampTextTicks(double ticks);
// The width in pixels of the UTF-8 bytes [begin, end) in the font, as the
// text cursor decodes and draws them; 0 without a font.
float textExtent(const twig::FontResource* font, const char* begin, const char* end);

}  // namespace game
