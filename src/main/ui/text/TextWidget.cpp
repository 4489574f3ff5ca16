/*
 * Shows a scripted help message as a run of steps, each with a page of text, a picture and a voice
 * clip. enable reads the script entry, has the text parsed into pages and starts the first clip;
 * update then counts the page clock, runs the fade and decides when to step; advance moves text,
 * picture and clip on together or starts the fade-out. render draws the current step and changes
 * nothing. The page clock ties these together: icon reveals, the earliest step and the end of a
 * fade are all ticks on it, and a new step sets it back to 0.
 */
#include "main/ui/text/TextWidget.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/Cursor.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/SoundDataResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/critters/GameController.h"
#include "main/services/TitleOptions.h"
#include "main/ui/HelpText.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr const char* kDefaultFont = "interface/hud/fonts/fournier_mt_regular24b";
// The effects channel sits this far under the player's level while clips play.
constexpr float kDuckDb = 25.0f;
// Screen fractions and pixel sizes from scripts stay within these.
constexpr float kMaxFraction = 16.0f;
constexpr int kMaxIconSize = 4096;
constexpr int kMaxImages = 100;  // the "%02d" names
constexpr float kMaxSeconds = 86400.0f;
constexpr unsigned kIconShaderFlags = 0xC0000;

bent::DebugOption s_renderHelptext("render helptext", 1, 0, 1);

// The number is read as a float and cut towards zero, so 2.9 in a script gives 2.
int readInt(const mud::ConfigTable& t, const char* key, int def) {
    return static_cast<int>(
        t.getFloat(key, static_cast<float>(def), mud::kScriptIntMin, mud::kScriptIntMax));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `from` must not lie past the end; callers pass the length of a prefix they have matched. "font
// big " from 4 gives "big", and a text of blanks gives an empty one.
std::string trimmed(const std::string& s, size_t from) {
    size_t b = from, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Tags are matched by prefix, so an argument may follow without a blank: "pause2" is a pause of 2.
bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// An integer argument; false when there is no number (the value is then 0).
bool intArgument(const std::string& body, size_t from, int* value) {
    const char* text = body.c_str() + from;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    *value = 0;
    // Nothing was converted. Trailing characters are no failure: "12px" gives 12.
    if (end == text) return false;
    // strtol stops at the limits of long, which can be wider than int, so the value is brought
    // into int range before the cast.
    if (v > 1000000000L) v = 1000000000L;
    if (v < -1000000000L) v = -1000000000L;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

TextWidget::TextWidget() : advanceButton(BUTTON_CANCEL_CUT_SCENE) {}

// Destroying a message in mid-clip has to give back the sound handle and the effects volume, which
// disable does.
TextWidget::~TextWidget() { disable(); }

// Returns false without an entry of that name; apart from the page clock the widget is then as it
// was. A button other than -1 takes the place of the entry's own.
bool TextWidget::enable(const char* name, int button, bool noAudio) {
    pageClock = 0;
    mud::ConfigTable entry;
    if (!findHelpTextTable(entry, name)) return false;
    entryName = name;
    canDisable = entry.getBool("canDisable", false) ? 1 : 0;
    blocking = entry.getBool("blocking", false) ? 1 : 0;
    (void)entry.getBool("hideGui", true);
    allowClickThrough = entry.getBool("allowClickThrough", true) ? 1 : 0;
    mustClickThrough = entry.getBool("mustClickThrough", false) ? 1 : 0;
    // A page that must be clicked has to accept the click.
    if (mustClickThrough != 0) allowClickThrough = 1;
    endOfPagePause = entry.getFloat("endOfPagePause", 1.0f, 0.0f, kMaxSeconds);
    sequenceStart = static_cast<int>(entry.getFloat("sequenceStart", 0.0f, 0.0f, 1e6f));
    // Past the "%03d" names there is nothing to take.
    const float length = entry.getFloat("sequenceLength", -1.0f, -1.0f, FLT_MAX);
    // -1 stands for no set length: advance then goes on until text, pictures and clips have all
    // run out. Larger values are cut before the cast to int.
    sequenceLength = length > static_cast<float>(kMaxSequenceLength) ? kMaxSequenceLength
                                                                     : static_cast<int>(length);
    // The present value is the default, so an entry without the key keeps what was set before.
    autoAdvance = entry.getBool("autoAdvance", autoAdvance != 0) ? 1 : 0;
    stepsTaken = 0;

    const bent::Vec2f screen = rancid::getUpdateBufferSize();
    images.clear();
    currentImage = 0;
    const char* image = entry.getString("image", nullptr);
    if (image != nullptr && *image != '\0') {
        char path[bent::kPathSize];
        for (int n = 0; n < kMaxImages; ++n) {
            const int len = std::snprintf(path, sizeof path, "%s%02d.tif", image, n);
            // A name cut short could find some other resource, so the search ends here instead.
            if (len < 0 || len >= static_cast<int>(sizeof path)) break;
            twig::SurfaceResource* s = mud::findResource<twig::SurfaceResource>(path);
            // The first gap ends the sequence: with 00, 01 and 03 present, two pictures are taken.
            if (s == nullptr) break;
            images.push_back(s);
        }
        // Without numbered pictures the name is tried as it stands, as a single picture.
        if (images.empty())
            if (twig::SurfaceResource* s = mud::findResource<twig::SurfaceResource>(image))
                images.push_back(s);
        mud::ConfigTable pos(entry, "imagePos");
        const float left = pos.getFloat("left", 0.11f, -kMaxFraction, kMaxFraction);
        const float right = pos.getFloat("right", 0.89f, -kMaxFraction, kMaxFraction);
        const float top = pos.getFloat("top", 0.35f, -kMaxFraction, kMaxFraction);
        const float bottom = pos.getFloat("bottom", 0.85f, -kMaxFraction, kMaxFraction);
        // Script fractions run from the screen's top left, while drawing has its origin in the
        // centre with y upwards. On a screen of 640 by 480, left 0.11 gives x -249.6 and bottom
        // 0.85 gives y -168, the picture's lower edge.
        imageX = screen.x * (left - 0.5f);
        imageY = screen.y * (0.5f - bottom);
        imageWidth = screen.x * (right - left);
        imageHeight = screen.y * (bottom - top);
    }

    enableText(name);
    // Lets go of a clip from an earlier message before the list is emptied; startClip overwrites
    // the handle without releasing it.
    releaseClip();
    clips.clear();
    currentClip = 0;
    if (!noAudio) enableAudio(name);
    // Has to follow enableText, which sets the button from the entry.
    if (button != -1) advanceButton = button;
    return true;
}

// Font, colour, rate and tab stop are members that tags change during parsing and that carry over
// from page to page, so they are all set here before the first page is parsed.
void TextWidget::enableText(const char* name) {
    mud::ConfigTable entry;
    if (!findHelpTextTable(entry, name)) return;
    const char* fontName = entry.getString("font", kDefaultFont);
    font = fontName != nullptr ? mud::findResource<twig::FontResource>(fontName) : nullptr;
    if (font == nullptr) font = mud::ui::getDefaultFont();
    revealRate = entry.getFloat("teletypeRate", 0.0f);
    tabStop = readInt(entry, "tabStop", 25);
    justification = readInt(entry, "justification", 0);
    advanceButton = readInt(entry, "button", BUTTON_CANCEL_CUT_SCENE);
    dropShadow = entry.getBool("dropShadow", true) ? 1 : 0;
    duration = entry.getFloat("duration", 0.0f, 0.0f, kMaxSeconds);
    for (const char* key : {"dropShadowR", "dropShadowG", "dropShadowB", "dropShadowA"})
        (void)entry.getFloat(key, 1.0f);
    shadowX = entry.getFloat("dropShadowOffsetX", 3.0f, -1e4f, 1e4f);
    shadowY = entry.getFloat("dropShadowOffsetY", -3.0f, -1e4f, 1e4f);

    const bent::Vec2f screen = rancid::getUpdateBufferSize();
    mud::ConfigTable pos(entry, "textPos");
    const float left = pos.getFloat("left", 0.26f, -kMaxFraction, kMaxFraction);
    const float right = pos.getFloat("right", 0.75f, -kMaxFraction, kMaxFraction);
    const float top = pos.getFloat("top", 0.8f, -kMaxFraction, kMaxFraction);
    const float bottom = pos.getFloat("bottom", 0.9f, -kMaxFraction, kMaxFraction);
    // The same change of origin as for the picture: top 0.8 on a height of 480 gives -144, bottom
    // 0.9 gives -192, so boxTop is the larger value.
    boxLeft = screen.x * (left - 0.5f);
    boxRight = screen.x * (right - 0.5f);
    boxTop = screen.y * (0.5f - top);
    boxBottom = screen.y * (0.5f - bottom);
    mud::ConfigTable colour(entry, "textColor");
    textColour.set(colour.getFloat("red", 1.0f), colour.getFloat("green", 1.0f),
                   colour.getFloat("blue", 1.0f), colour.getFloat("alpha", 1.0f));

    pages.clear();
    std::string text = entry.getString("text", "");
    // parsePage takes one page off the front and leaves the rest in `text`. The loop runs at least
    // once, so an empty text still makes a page: update and render do nothing without one, and the
    // duration is divided by the page count.
    do {
        parsePage(text);
    } while (!text.empty());
    currentPage = 0;
    if (duration > 0.0f) {
        // Splits the duration evenly, in place of the end ticks from parsing: 10 seconds over 4
        // pages at 30 ticks a second give 75 ticks a page.
        const double ticks =
            std::ceil(static_cast<double>(duration) / static_cast<double>(pages.size()) *
                      static_cast<double>(mud::g_updateTicksPerSecond));
        for (TextPage& p : pages) p.endTick = clampTextTicks(ticks);
    }
}

// Tries a streamed theme, then a single sound of that name, then numbered clips. The first two are
// started and left to themselves: they fill no clip list, so update does not wait for them and the
// effects keep their level.
void TextWidget::enableAudio(const char* name) {
    mud::ConfigTable entry;
    if (!findHelpTextTable(entry, name)) return;
    const char* image = entry.getString("image", "");
    // Without an audio name the picture's name serves for the sound too.
    const char* base = entry.getString("audio", image != nullptr ? image : "");
    if (base == nullptr || *base == '\0') return;
    if (entry.getBool("streamingAudio", false)) {
        mud::DynamicMusic::playTheme(base);
        return;
    }
    if (twig::SoundDataResource* once = mud::findResource<twig::SoundDataResource>(base)) {
        mud::Sound::playAndRelease(once, twig::MIXING_VOICE, nullptr, bent::Vec3f(0, 0, 0));
        return;
    }
    char path[bent::kPathSize];
    auto clip = [&](long long n) -> twig::SoundDataResource* {
        const int len = std::snprintf(path, sizeof path, "%s%03lld", base, n);
        if (len < 0 || len >= static_cast<int>(sizeof path)) return nullptr;
        return mud::findResource<twig::SoundDataResource>(path);
    };
    const long long first = sequenceStart;
    // With no set length the clips run up to the first missing number.
    if (sequenceLength == -1) {
        for (long long n = first; n < first + kMaxSequenceLength; ++n) {
            twig::SoundDataResource* data = clip(n);
            if (data == nullptr) break;
            clips.push_back(data);
        }
    } else if (sequenceLength > 0 && clip(first) != nullptr) {
        // With a set length missing clips stay in the list as null, so that each later clip keeps
        // its step: if the second of three is missing, the second step is silent and the third
        // still has its own clip. The first one has to exist for any to be taken.
        for (long long n = first; n < first + sequenceLength; ++n) clips.push_back(clip(n));
    }
    if (clips.empty()) return;
    mud::setMixingChannelVolume(twig::MIXING_EFFECTS, g_TitleOptions.soundEffectsVolume - kDuckDb);
    // Remembers that the level was lowered, so that disable restores it only then.
    ducked = 1;
    currentClip = 0;
    startClip();
}

// Any earlier handle must have been released, since the member is overwritten here.
void TextWidget::startClip() {
    if (currentClip >= clips.size() || clips[currentClip] == nullptr) return;
    // No free handle: a silent step, as for a missing clip.
    clipHandle = mud::Sound::make(clips[currentClip], twig::MIXING_VOICE, nullptr);
    if (clipHandle != nullptr) clipHandle->play();
}

// May be called at any time: without a handle it does nothing, and the pointer is cleared after
// the release so that a second call cannot release it again.
void TextWidget::releaseClip() {
    if (clipHandle == nullptr) return;
    if (clipHandle->isPlaying()) clipHandle->stop();
    clipHandle->release();
    clipHandle = nullptr;
    clipPlaying = 0;
}

void TextWidget::fadein() {
    mud::ConfigTable entry;
    const int ticks = findHelpTextTable(entry, entryName.c_str())
                          ? readInt(entry, "fadeinTicks", kDefaultFadeTicks)
                          : kDefaultFadeTicks;
    // No ticks means fully visible at once; this also keeps the division below from a zero.
    if (ticks <= 0) {
        fadeAlpha = 1.0f;
        fadingIn = 0;
        fadeStep = 0.0f;
        return;
    }
    fadeAlpha = 0.0f;
    fadeStep = 1.0f / static_cast<float>(ticks);
    // The end is a tick on the page clock: 30 ticks begun at clock 12 end at 42.
    fadeEndTick = clampTextTicks(static_cast<double>(pageClock) + ticks);
    fadingIn = 1;
}

void TextWidget::fadeout() {
    // Refused while a click is still owed, and a second call must not restart a fade that is
    // running or over.
    if (mustClickThrough != 0 || fadingOut != 0 || finished != 0) return;
    mud::ConfigTable entry;
    const int ticks = findHelpTextTable(entry, entryName.c_str())
                          ? readInt(entry, "fadeoutTicks", kDefaultFadeTicks)
                          : 30;
    // A message on its way out holds nothing.
    blocking = 0;
    fadingIn = 0;
    // Without ticks the message is finished at once, with no fade for update to run.
    if (ticks <= 0) {
        fadeAlpha = 0.0f;
        finished = 1;
        return;
    }
    fadingOut = 1;
    fadeEndTick = clampTextTicks(static_cast<double>(pageClock) + ticks);
    // The fade starts from the present alpha. Begun halfway through a fade-in, it reaches 0 early,
    // and update holds it there until the end tick.
    fadeStep = -1.0f / static_cast<float>(ticks);
}

// With the pages gone, update and render do nothing until the next enable. A second call does no
// harm, as the volume flag and the handle are cleared by the first.
void TextWidget::disable() {
    if (ducked != 0) {
        mud::setMixingChannelVolume(twig::MIXING_EFFECTS, g_TitleOptions.soundEffectsVolume);
        ducked = 0;
    }
    images.clear();
    clips.clear();
    pages.clear();
    currentImage = currentClip = currentPage = 0;
    // Works from the handle and not from the list, so the clips may be cleared before it.
    releaseClip();
}

// True means there was no further page. The last page stays current, so it remains on screen while
// pictures or clips still go on.
bool TextWidget::advanceText() {
    if (pages.empty() || currentPage + 1 >= pages.size()) return true;
    ++currentPage;
    return false;
}

// Like advanceText, this stays on the last picture when there is no next one.
bool TextWidget::advanceImage() {
    if (images.empty() || currentImage + 1 >= images.size()) return true;
    ++currentImage;
    return false;
}

// Unlike text and pictures, the index does run past the end: the last clip is released and not
// repeated, and further calls return true at once.
bool TextWidget::advanceAudio() {
    if (clips.empty() || currentClip >= clips.size()) return true;
    releaseClip();
    ++currentClip;
    if (currentClip >= clips.size()) return true;
    startClip();
    return false;
}

void TextWidget::update() {
    if (pages.empty()) return;
    // The clock stops at the limit, so a message left standing cannot overflow it.
    if (pageClock < kMaxTextTicks) ++pageClock;
    if (fadingIn != 0 || fadingOut != 0) {
        fadeAlpha += fadeStep;
        if (fadeAlpha < 0.0f) fadeAlpha = 0.0f;
        if (fadeAlpha > 1.0f) fadeAlpha = 1.0f;
        // The alpha is stepped before this test, so a fade of 30 ticks gets 31 steps; the extra
        // one makes up for rounding in the sum, and the clamp above takes off the excess.
        if (pageClock > fadeEndTick) {
            if (fadingIn != 0) {
                fadingIn = 0;
                fadeStep = 0.0f;
            } else {
                finished = 1;
                fadingOut = 0;
                // The finished message takes no more input and no further step.
                return;
            }
        }
    }
    // A clip ends by itself, so the flag is read anew on each update.
    clipPlaying = clipHandle != nullptr && clipHandle->isPlaying() ? 1 : 0;
    const TextPage& page = pages[currentPage];
    bool step = false;
    if ((blocking != 0 && allowClickThrough != 0) || mustClickThrough != 0) {
        // A press counts only once the page's time is up and its clip has ended; earlier ones are
        // not remembered.
        if (pageClock >= page.endTick && clipPlaying == 0) {
            const bent::ControllerState* c = getGameController();
            // The button comes from a script or a caller, so its range is checked before it
            // indexes the array.
            const bool pressed = c != nullptr && advanceButton >= 0 &&
                                 advanceButton < bent::kControllerButtonCount &&
                                 c->buttons[advanceButton] > 0.0f;
            // Automatic advance does not stand in for a click that is required.
            step = pressed || (autoAdvance != 0 && mustClickThrough == 0);
            if (step) {
                // On the last step advance leaves the clock alone, and a fade-out counts from the
                // value set here. A page timed to end before its reveal is moved on to it: end 75,
                // reveal 120 and clock 80 give 120.
                pageClock = pageClock < page.revealTick ? page.revealTick : page.endTick;
                // Cleared before advance, because fadeout refuses to start while it is set. The
                // click is thus owed once for the message and not for each page.
                mustClickThrough = 0;
            }
        }
    }
    // A message that does not block turns its pages by time, but only with a duration and while
    // another page follows; the last page is not left this way.
    if (!step && blocking == 0 && duration != 0.0f && currentPage + 1 < pages.size() &&
        pageClock >= page.endTick)
        step = true;
    if (step) advance();
}

void TextWidget::advance() {
    ++stepsTaken;
    // With a length of 3, the first two calls move on and the third ends the message, whatever is
    // left of text, pictures or clips.
    const bool over = sequenceLength != -1 && stepsTaken >= sequenceLength;
    bool textDone = true, imageDone = true, audioDone = true;
    if (!over) {
        // Each result is stored first, so that all three move on; joined in one condition, a false
        // would keep the next ones from being called.
        textDone = advanceText();
        imageDone = advanceImage();
        audioDone = advanceAudio();
    }
    // The longest of the three decides: 2 pages with 5 pictures make 5 steps, the last four on the
    // second page.
    if (textDone && imageDone && audioDone) {
        if (canDisable == 0) {
            fadeout();
            // fadeout clears this too, but not when it returns early.
            blocking = 0;
        }
        return;
    }
    // The new step's reveal and end ticks count from its own start.
    pageClock = 0;
}

// Moves a whole line within the box. With a box of 300 and a line of 180, right (1) gives 120 and
// centred (2) gives 60; other values keep the line at the left.
float TextWidget::lineOffset(const Phrase& p) const {
    const float free = boxRight - boxLeft - p.lineWidth;
    if (justification == 1) return free;
    if (justification == 2) return free * 0.5f;
    return 0.0f;
}

void TextWidget::render() {
    if (pages.empty()) return;
    if (!images.empty() && currentImage < images.size()) {
        bent::Color4f white = bent::Color4f::WHITE;
        white.a = fadeAlpha;
        // The third argument follows the page clock at 5 a second, so it starts over with each
        // step.
        rancid::drawing::setupShader(
            white, images[currentImage],
            static_cast<float>(pageClock) * 5.0f * mud::g_secondsPerUpdateTick, 0);
        rancid::drawing::drawQuad(imageX, imageY, imageWidth, imageHeight);
        rancid::drawing::flush();
    }
    // The option hides text, shadow and icons; the picture is already drawn.
    if (s_renderHelptext.get() == 0) return;
    const bent::Vec2f pen(boxLeft, boxTop);
    if (dropShadow != 0) {
        const bent::Color4f shadow = bent::Color4f::BLACK;
        // The shadow goes first so that the text drawn afterwards covers it.
        drawText(bent::Vec2f(pen.x + shadowX, pen.y + shadowY), &shadow);
    }
    drawText(pen, nullptr);
    drawIcons();
    rancid::drawing::flush();
}

void TextWidget::drawText(const bent::Vec2f& pen, const bent::Color4f* shadow) const {
    if (currentPage >= pages.size()) return;
    const bent::Vec3f up(0.0f, 1.0f, 0.0f), right(1.0f, 0.0f, 0.0f);
    const twig::FontResource* lastFont = nullptr;
    bent::Color4f lastColour;
    bool shaderSet = false;
    float x = pen.x, y = pen.y;
    for (const Phrase& p : pages[currentPage].phrases) {
        // Skipped along with its line breaks, which fits the parser: without a font it gives a
        // line no height.
        if (p.font == nullptr) continue;
        bent::Color4f colour = shadow != nullptr ? *shadow : p.colour;
        colour.a *= fadeAlpha;
        // The shader is set again only when font or colour changes; shaderSet covers the first
        // phrase, when there is nothing yet to compare with.
        if (!shaderSet || p.font != lastFont || colour.r != lastColour.r ||
            colour.g != lastColour.g || colour.b != lastColour.b || colour.a != lastColour.a) {
            mud::ui::setupFontShader(p.font, colour);
            lastFont = p.font;
            lastColour = colour;
            shaderSet = true;
        }
        // Tabs and icons leave a gap that the previous phrase's end does not show, so the phrase
        // is placed from the left edge.
        if (p.startOffset != 0) x = pen.x + static_cast<float>(p.startOffset);
        const float offset = lineOffset(p);
        const char* text = p.text.data();
        const bent::Vec3f end = mud::ui::drawText<const char*>(
            p.font, bent::Vec3f(x + offset, y, 0.0f), up, right, text, text + p.text.size());
        // The pen is kept without the justification, because start offsets are measured that way
        // and the next phrase adds the line's offset itself.
        x = end.x - offset;
        if (p.lineBreaksAfter != 0) {
            x = pen.x;
            y -=
                static_cast<float>(p.lineBreaksAfter) * static_cast<float>(p.font->getLineHeight());
        }
    }
}

void TextWidget::drawIcons() const {
    if (currentPage >= pages.size()) return;
    const TextPage& page = pages[currentPage];
    const twig::SurfaceResource* last = nullptr;
    bent::Color4f white = bent::Color4f::WHITE;
    white.a = fadeAlpha;
    for (const TextIcon& icon : page.icons) {
        // Not yet due: icons wait for the text and pauses before them.
        if (icon.revealTick > pageClock) continue;
        if (icon.surface != last) {
            rancid::drawing::setupShader(white, icon.surface, 0.0f, kIconShaderFlags);
            last = icon.surface;
        }
        // The icon moves with its line. The index can be one past the last phrase when no text
        // followed the icon on its page; it then stays where it was put.
        const float offset =
            icon.phraseIndex >= 0 && static_cast<size_t>(icon.phraseIndex) < page.phrases.size()
                ? lineOffset(page.phrases[static_cast<size_t>(icon.phraseIndex)])
                : 0.0f;
        rancid::drawing::drawQuad(icon.x + offset, icon.y, icon.width, icon.height);
    }
}

// Lays out one page from the front of `text` and puts the rest back. Each pass either handles the
// next tag, if the text before it fits on the line, or closes a line by word wrap. penX counts
// from the box's left edge, while penY is a screen position that falls with each line.
void TextWidget::parsePage(std::string& text) {
    TextPage page;
    Phrase cur;
    cur.text.swap(text);
    cur.font = font;
    cur.colour = textColour;
    cur.rate = revealRate;
    float penX = 0.0f, penY = boxTop;
    const float boxWidth = std::trunc(boxRight - boxLeft);
    const char* who = entryName.c_str();
    auto widthTo = [&](size_t bytes) {
        return textExtent(cur.font, cur.text.data(), cur.text.data() + bytes);
    };
    auto lineHeight = [&] {
        return cur.font != nullptr ? static_cast<float>(cur.font->getLineHeight()) : 0.0f;
    };
    // Ends the line with the first `bytes` of the text as its last phrase.
    auto closeLine = [&](size_t bytes) {
        Phrase line = cur;
        line.text.assign(cur.text, 0, bytes);
        line.lineBreaksAfter += 1;
        // The height is that of the font in use at the line's end, even if the line began in
        // another.
        penY -= lineHeight();
        page.addPhrase(line, penX);
        penX = 0.0f;
        cur.startOffset = 0;
        cur.lineBreaksAfter = 0;
    };
    // The text on both sides of a dropped tag joins up and is scanned again as one phrase.
    auto dropTag = [&](size_t lt, size_t after) { cur.text.erase(lt, after - lt); };

    for (;;) {
        const size_t lt = cur.text.find('<');
        // If the text before the tag does not fit, the line is wrapped first and the tag is met
        // again on a later line. The walk below overflows before it gets to such a tag, so tag
        // characters are not measured as text.
        if (lt != std::string::npos && penX + widthTo(lt) <= boxWidth) {
            const size_t gt = cur.text.find('>', lt + 1);
            if (gt == std::string::npos)
                OSReport("helptext %s: a tag without '>' runs to the end of the text\n", who);
            const size_t after = gt != std::string::npos ? gt + 1 : cur.text.size();
            const size_t bodyEnd = gt != std::string::npos ? gt : cur.text.size();
            const std::string body = cur.text.substr(lt + 1, bodyEnd - lt - 1);
            const bool closed = gt != std::string::npos;
            if (startsWith(body, "pause")) {
                const char* arg = body.c_str() + 5;
                char* end = nullptr;
                const double seconds = std::strtod(arg, &end);
                if (end == arg || !std::isfinite(seconds) || seconds < 0.0)
                    OSReport("helptext %s: <%s> is no pause in seconds; it adds none\n", who,
                             body.c_str());
                // The text before the tag is added first, so the pause comes after its reveal and
                // delays what follows.
                page.addPhraseBeforeTag(cur, lt, after, penX);
                if (end != arg) page.addRevealSeconds(seconds);
            } else if (closed && body == "br") {
                closeLine(lt);
                // Erased only now, since closeLine copies its phrase from the front of this text.
                cur.text.erase(0, after);
                // With boxTop -144, boxBottom -192 and a line height of 20, the pen goes to -164,
                // -184 and -204: the page is full after three lines. With no text left there is no
                // need for a new page.
                if (penY < boxBottom && !cur.text.empty()) break;
            } else if (closed && body == "page") {
                page.addPhraseBeforeTag(cur, lt, after, penX);
                break;
            } else if (startsWith(body, "settab")) {
                int stop = 0;
                if (!intArgument(body, 6, &stop) || stop <= 0)
                    OSReport("helptext %s: <%s>: a tab stop under 1 pixel counts as 1\n", who,
                             body.c_str());
                // A member, so the stop also holds on later pages.
                tabStop = stop;
                dropTag(lt, after);
            } else if (closed && body == "tab") {
                page.addPhraseBeforeTag(cur, lt, after, penX);
                // The next stop at least a pixel beyond the pen, also after
                // another tab or an icon.
                const float stop = static_cast<float>(tabStop > 0 ? tabStop : 1);
                // With stops every 25 pixels, a pen at 10 goes to 25 and a pen at exactly 25 goes
                // to 50.
                float x = std::ceil((penX + 1.0f) / stop) * stop;
                // Keeps the position within what the cast to int below can hold.
                if (x > 1e6f) x = 1e6f;
                penX = x;
                cur.startOffset = static_cast<int>(x);
            } else if (startsWith(body, "font")) {
                const std::string name = trimmed(body, 4);
                const twig::FontResource* f =
                    name.empty() ? nullptr : mud::findResource<twig::FontResource>(name.c_str());
                if (f == nullptr) {
                    OSReport("helptext %s: no font \"%s\"\n", who, name.c_str());
                    dropTag(lt, after);
                } else {
                    // The phrase before the tag copies the current style, so it has to be added
                    // before the new font is set.
                    page.addPhraseBeforeTag(cur, lt, after, penX);
                    cur.font = font = f;
                }
            } else if (startsWith(body, "color")) {
                const std::string name = trimmed(body, 5);
                // An unknown name reads TextColors itself: normally black.
                mud::ConfigTable colours("TextColors");
                if (name.empty() || !colours.findSubTable(name.c_str()))
                    OSReport("helptext %s: no colour \"%s\" in TextColors\n", who, name.c_str());
                page.addPhraseBeforeTag(cur, lt, after, penX);
                // Set in the member for the pages to come and in the current phrase for the rest
                // of this one.
                textColour.set(colours.getFloat("red", 0.0f), colours.getFloat("green", 0.0f),
                               colours.getFloat("blue", 0.0f), colours.getFloat("alpha", 1.0f));
                cur.colour = textColour;
            } else if (startsWith(body, "rate")) {
                int rate = 0;
                if (!intArgument(body, 4, &rate))
                    OSReport("helptext %s: <%s> is no rate; the text shows at once\n", who,
                             body.c_str());
                page.addPhraseBeforeTag(cur, lt, after, penX);
                // Without a number the rate is 0, which adds no reveal time.
                cur.rate = revealRate = static_cast<float>(rate);
            } else if (startsWith(body, "icon")) {
                const std::string name = trimmed(body, 4);
                mud::ConfigTable icons("Icons");
                const bool known = !name.empty() && icons.findSubTable(name.c_str());
                const char* texture = known ? icons.getString("texturename", nullptr) : nullptr;
                twig::SurfaceResource* surface =
                    texture != nullptr ? mud::findResource<twig::SurfaceResource>(texture)
                                       : nullptr;
                if (surface == nullptr) {
                    OSReport("helptext %s: no icon \"%s\"\n", who, name.c_str());
                    dropTag(lt, after);
                } else {
                    auto size = [&](const char* key) {
                        int v = readInt(icons, key, 0);
                        return v < 0 ? 0 : (v > kMaxIconSize ? kMaxIconSize : v);
                    };
                    const int w = size("w"), h = size("h");
                    const bool textBefore = lt > 0;
                    page.addPhraseBeforeTag(cur, lt, after, penX);
                    TextIcon icon;
                    icon.surface = surface;
                    icon.x = boxLeft + penX;
                    // Centres the icon on the line's height: 32 high on a line of 24, it lies 4
                    // above the pen's y.
                    icon.y = penY + (static_cast<float>(h) - lineHeight()) * 0.5f;
                    icon.width = static_cast<float>(w);
                    icon.height = static_cast<float>(h);
                    // Read after the phrase before the tag was added, so the icon appears once
                    // that text and earlier pauses are through.
                    icon.revealTick = page.revealTick;
                    // With text before the icon this is the phrase just added; without, it is the
                    // one to be added next. After 3 phrases that is index 2 or 3, and either one
                    // is on the icon's line.
                    icon.phraseIndex = static_cast<int>(page.phrases.size()) - (textBefore ? 1 : 0);
                    page.icons.push_back(icon);
                    penX += static_cast<float>(w);
                    // The following text starts right of the icon and not at the previous phrase's
                    // end.
                    cur.startOffset = static_cast<int>(penX);
                }
            } else {
                OSReport("helptext %s: unknown tag <%s> dropped\n", who, body.c_str());
                dropTag(lt, after);
            }
            continue;
        }

        // The rest of the line, word-wrapped: cut at the last blank before
        // which the text fits, measured in one walk (advances never shrink
        // the width, so nothing past the first overflow can fit).
        const char* begin = cur.text.data();
        const char* end = begin + cur.text.size();
        const float room = boxWidth - penX;
        size_t blankAt = std::string::npos, fitChars = 0;
        bool cut = false;
        float x = 0.0f;
        wchar_t code;
        for (size_t at = 0;;) {
            const int n = mud::ui::decodeUtf8(begin + at, end, &code);
            if (n == 0) break;
            // The blank itself need not fit, only the text before it. The test fails from the
            // start if a tab or an icon has put the pen beyond the box.
            if (code == ' ' && x <= room) blankAt = at;
            if (cur.font != nullptr)
                x += static_cast<float>(mud::ui::getGlyph(cur.font, code).getAdvance());
            if (x > room) {
                cut = true;
                break;
            }
            at += static_cast<size_t>(n);
            fitChars = at;
        }
        // `keep` bytes stay on this line and `consumed` bytes leave the text; they differ by the
        // blank at the break. If "hello big world" fits up to "big", 9 are kept and 10 consumed,
        // and the next line starts with "world".
        size_t keep = cur.text.size(), consumed = 0;
        if (cut && blankAt != std::string::npos) {
            keep = blankAt;
            consumed = blankAt + 1;
        } else if (cut) {
            // Something already stands on the line and the next word does not fit: the line closes
            // without it and the word is tried again from the left edge.
            keep = consumed = 0;
            if (penX <= 0.0f) {
                // A word wider than the box: broken after the last character
                // that fits, and never less than one.
                size_t bytes = fitChars;
                if (bytes == 0) {
                    const int n = mud::ui::decodeUtf8(begin, end, &code);
                    bytes = n > 0 ? static_cast<size_t>(n) : cur.text.size();
                }
                // At the left edge at least one character is taken each time, so even a box
                // narrower than a character cannot keep the loop going for ever.
                keep = consumed = bytes;
            }
        }
        closeLine(keep);
        if (!cut) {
            // All the text is placed; leaving it empty also ends the loop over the pages.
            cur.text.clear();
            break;
        }
        cur.text.erase(0, consumed);
        // The page is full, and the rest goes to the next one.
        if (penY < boxBottom) break;
    }
    text.swap(cur.text);
    const double end =
        static_cast<double>(endOfPagePause) * static_cast<double>(mud::g_updateTicksPerSecond) +
        static_cast<double>(page.revealTick);
    // A pause of 1 second at 30 ticks a second after a reveal of 45 ticks gives an end tick of 75.
    page.endTick = clampTextTicks(std::trunc(end));
    pages.push_back(std::move(page));
}

}  // namespace game
