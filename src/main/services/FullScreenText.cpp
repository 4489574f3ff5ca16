/*
 * Draws single black frames in a 2D space of buffer pixels. fullscreenMessageNoLookup opens the
 * scene with beginFullScreen2D, lets wrapText put line feeds into a copy of the text, draws the
 * lines one by one around the screen's centre and ends the scene itself.
 */
#include "main/services/FullScreenText.h"

#include <algorithm>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"

const char kFullScreenFont[] = "interface/hud/fonts/fournier_mt_regular24b";

namespace {

// The full-screen message's layout.
constexpr float kWrapWidth = 576.0f;
constexpr float kLineHeight = 48.0f;
constexpr int kMaxLineLength = 79;

}  // namespace

const bent::Vec2f& beginFullScreen2D() {
    rancid::beginScene();
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    rancid::setOrthoProjectionAndFrustum(0.0f, size.x, 0.0f, size.y, -2.0f, 2.0f);
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    return size;
}

void wrapText(bent::FWString<512>& text, const twig::FontResource* font) {
    wchar_t* s = text.data();
    const int length = static_cast<int>(text.length());
    for (int i = 0; i < length; ++i)
        if (s[i] == L'\n') s[i] = L' ';
    int lineStart = 0, lastBreak = -1;
    // Widths are measured at spaces only, from lineStart up to the space. lastBreak is the last
    // space at which the line still fitted, -1 for none. A space turns into a feed in place, so
    // the length and indices stay valid.
    for (int i = 0; i < length; ++i) {
        if (s[i] != L' ') continue;
        if (mud::ui::stringExtent(font, s + lineStart, i - lineStart) <= kWrapWidth) {
            lastBreak = i;
        } else if (lastBreak >= 0) {
            s[lastBreak] = L'\n';
            lineStart = lastBreak + 1;
            // The space at i was measured against the old line, so it is tried again on the new
            // one.
            lastBreak =
                mud::ui::stringExtent(font, s + lineStart, i - lineStart) <= kWrapWidth ? i : -1;
        }
    }
    // The last word has no space after it and is measured here. With room for "aa bb" only, "aa bb
    // cc" leaves the loop with lastBreak 5 and gets its feed there.
    if (lastBreak >= 0 && mud::ui::stringExtent(font, s + lineStart) > kWrapWidth)
        s[lastBreak] = L'\n';
}

void fullscreenMessageNoLookup(const wchar_t* text) {
    beginFullScreen2D();
    const twig::FontResource* font = mud::findResource<twig::FontResource>(kFullScreenFont);
    if (font != nullptr && text != nullptr) {
        bent::FWString<512> message(text);
        wrapText(message, font);
        int feeds = 0;
        for (const wchar_t* c = message.c_str(); *c != L'\0'; ++c) feeds += *c == L'\n';
        mud::ui::setupFontShader(font, bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f));
        // Centres the block: two feeds give y = 2 * 48 * 0.5 = 48, so the three lines sit at 48, 0
        // and -48.
        float y = static_cast<float>(feeds) * kLineHeight * 0.5f;
        for (const wchar_t* line = message.c_str();;) {
            const wchar_t* end = line;
            while (*end != L'\0' && *end != L'\n') ++end;
            wchar_t shown[kMaxLineLength + 1];
            // Cuts a longer line to what shown can hold with its terminator; the rest of that line
            // is not drawn.
            const long n = std::min<long>(end - line, kMaxLineLength);
            std::copy(line, line + n, shown);
            shown[n] = L'\0';
            const float width = mud::ui::stringExtent(font, shown);
            mud::ui::drawText(font, bent::Vec2f(-0.5f * width, y), shown, 1.0f);
            y -= kLineHeight;
            if (*end == L'\0') break;
            line = end + 1;
        }
    }
    rancid::drawing::flush();
    rancid::endScene(true);
}
