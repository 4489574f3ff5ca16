/*
 * Measures text and gathers phrases into a page while keeping its reveal time. Callers pass one
 * pen through the calls on a line, as addPhrase both moves it and copies it into the line width.
 */
#include "main/ui/text/TextPage.h"

#include <cmath>

#include "elem/mud/ui/Cursor.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {

float widthOf(const Phrase& p) {
    return textExtent(p.font, p.text.data(), p.text.data() + p.text.size());
}

}  // namespace

float textExtent(const twig::FontResource* font, const char* begin, const char* end) {
    if (font == nullptr) return 0.0f;
    float width = 0.0f;
    wchar_t code;
    for (int n; (n = mud::ui::decodeUtf8(begin, end, &code)) != 0; begin += n)
        width += static_cast<float>(mud::ui::getGlyph(font, code).getAdvance());
    return width;
}

int clampTextTicks(double ticks) {
    // Written as a negation so that NaN, which fails each comparison, gives 0 as well.
    if (!(ticks > 0.0)) return 0;
    if (ticks >= static_cast<double>(kMaxTextTicks)) return kMaxTextTicks;
    return static_cast<int>(ticks);
}

void TextPage::addPhrase(const Phrase& phrase, float& penX) {
    penX += widthOf(phrase);
    phrases.push_back(phrase);
    // bytes / (rate x seconds a tick), taken as bytes x ticks a second / rate
    // so that whole numbers of ticks stay whole.
    const double ticksPerSecond = static_cast<double>(mud::g_updateTicksPerSecond);
    if (phrase.rate > 0.0f && ticksPerSecond > 0.0) {
        // At 30 ticks a second, 10 bytes at rate 20 take 15 ticks.
        const double ticks = static_cast<double>(phrase.text.size()) * ticksPerSecond / phrase.rate;
        revealTick = clampTextTicks(static_cast<double>(revealTick) + std::trunc(ticks));
    }
    // Back to the nearest phrase that ends a line: the line so far.
    for (size_t i = phrases.size(); i-- > 0;) {
        // The phrase just added may itself end the line, so the test starts with the one before
        // it.
        if (i + 1 < phrases.size() && phrases[i].lineBreaksAfter != 0) break;
        phrases[i].lineWidth = penX;
    }
}

void TextPage::addPhraseBeforeTag(Phrase& current, size_t tagAt, size_t after, float& penX) {
    // A tag at the very start adds no phrase and leaves the start offset for the text that
    // follows.
    if (tagAt > 0) {
        Phrase before = current;
        before.text.assign(current.text, 0, tagAt);
        addPhrase(before, penX);
        current.startOffset = 0;
        current.lineBreaksAfter = 0;
    }
    current.text.erase(0, after < current.text.size() ? after : current.text.size());
}

void TextPage::addRevealSeconds(double seconds) {
    // Checked before the sum, as a NaN would otherwise clear the ticks gathered so far.
    if (!std::isfinite(seconds) || seconds < 0.0) return;
    const double ticks = std::trunc(seconds * static_cast<double>(mud::g_updateTicksPerSecond));
    revealTick = clampTextTicks(static_cast<double>(revealTick) + ticks);
}

}  // namespace game
