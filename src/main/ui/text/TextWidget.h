#pragma once

#include <string>
#include <vector>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "main/ui/text/TextPage.h"

namespace twig {
class FontResource;
class SoundDataResource;
class SurfaceResource;
}  // namespace twig

namespace mud {
class Sound;
}

namespace game {

// One message box: a help-text entry laid out in pages, with an optional
// sequence of full images and of voice clips that step with the pages. It
// reads its settings from its entry (findHelpTextTable), counts the ticks
// of the current page, advances on the advance button, by itself or after
// a duration, fades in and out and draws itself.
//
// The markup of the entry's "text" (tags do not nest; no escape for '<'):
//   <pause S>   S seconds more before the page may be advanced
//   <br>        a line break          <page>  a page break
//   <settab N>  tab stops every N px  <tab>   to the next tab stop
//   <font F>    the font F from here on (a font not loaded is ignored)
//   <color C>   the colour TextColors.C from here on
//   <rate N>    N bytes a second of reveal from here on
//   <icon I>    the picture Icons.I (w, h, texturename) inline
// Malformed markup is laid out soundly and reported once per tag: an
// unclosed tag runs to the end of the text; an unknown tag, font or icon is
// dropped; an unknown colour gives opaque black; a pause that is no number,
// negative or not finite adds nothing; a tab stop <= 0 counts as 1 pixel;
// a rate <= 0 reveals at once. Every line takes at least one character: a
// word wider than the box is broken at the last character that fits. A
// line break that leaves the box continues on the next page, so no page
// draws below its box.
class TextWidget {
public:
    static constexpr int kDefaultFadeTicks = 15;
    // The most clips a numbered sequence takes: the "%03d" names.
    static constexpr int kMaxSequenceLength = 999;

    TextWidget();
    ~TextWidget();
    TextWidget(const TextWidget&) = delete;
    TextWidget& operator=(const TextWidget&) = delete;

    // Loads the entry; false, touching nothing but the page clock, when it
    // has none. A button other than -1 replaces the entry's "button".
    bool enable(const char* name, int button, bool noAudio);
    void update();
    void render();
    void fadein();
    // Refused while the entry demands a click-through, while fading out and
    // once finished.
    void fadeout();
    // Forgets images, clips and pages, stops the clip and gives the effects
    // channel its volume back if this widget lowered it. Draws nothing after.
    void disable();
    // Each moves to its next item; true, without moving, when it has none
    // left.
    bool advanceText();
    bool advanceImage();
    bool advanceAudio();
    bool wantGamePaused() const { return blocking != 0; }
    bool wantControllerPaused() const { return autoAdvance != 0; }

    // Lays one page out from the front of text, leaving the rest there.
    void parsePage(std::string& text);
    // Draws the current page's phrases from the pen, in their colours or
    // all in the shadow colour.
    void drawText(const bent::Vec2f& pen, const bent::Color4f* shadow) const;
    void drawIcons() const;

    int canDisable = 0;
    int blocking = 0;
    float duration = 0.0f;
    float fadeAlpha = 1.0f;
    float fadeStep = 0.0f;
    int fadeEndTick = 0;
    int fadingOut = 0;
    int fadingIn = 0;
    int dropShadow = 0;
    int pageClock = 0;
    int justification = 0;  // 0 left, 1 right, 2 centred; others left
    int advanceButton = 0;
    int allowClickThrough = 1;
    int mustClickThrough = 0;
    std::string entryName;
    int sequenceStart = 0;
    int sequenceLength = -1;
    int stepsTaken = 0;
    int finished = 0;
    std::vector<twig::SurfaceResource*> images;
    size_t currentImage = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 0.0f, imageHeight = 0.0f;
    std::vector<twig::SoundDataResource*> clips;
    size_t currentClip = 0;
    mud::Sound* clipHandle = nullptr;
    int clipPlaying = 0;
    float boxLeft = 0.0f, boxTop = 0.0f, boxRight = 0.0f, boxBottom = 0.0f;
    const twig::FontResource* font = nullptr;
    bent::Color4f textColour;
    float shadowX = 0.0f, shadowY = 0.0f;
    float revealRate = 0.0f;
    int tabStop = 25;
    float endOfPagePause = 0.0f;
    int autoAdvance = 0;
    std::vector<TextPage> pages;
    size_t currentPage = 0;
    // Whether this widget lowered the effects channel for its clips.
    int ducked = 0;

private:
    void enableText(const char* name);
    void enableAudio(const char* name);
    void startClip();
    void releaseClip();
    void advance();
    float lineOffset(const Phrase& p) const;
};

}  // namespace game
