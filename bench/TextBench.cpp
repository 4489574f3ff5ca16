/*
 * Times a page of text drawn through the UI's text calls against the same glyphs replayed as
 * ready-made quads. Each benchmark builds a Frame, which opens the display and a scene, and then a
 * Screen, which prepares the strings and lays out their glyphs before timing starts. An iteration
 * runs begin(), the text in one of the two ways, quads() and end(). The transform, flat quads and
 * final wait are shared, so the difference between the timings comes from the text part.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "platform/gx/GXCallLog.h"

// A screen of text: 20 strings of 100 characters in the built-in font and
// 200 flat quads, against its peer, the same 2,000 glyph quads (positions
// and texture coordinates worked out once) and 200 quads drawn without
// decoding, glyph lookup or measuring. Arg 0 keeps the pixels out (an empty
// scissor), so the engine's side is timed alone; arg 1 rasterises them.
namespace {

constexpr int kStrings = 20;
constexpr int kQuads = 200;

// Owns the display and the open scene for one benchmark call. It must be declared before whatever
// draws, so that it is destroyed last. Possible displays are cleared first because the constructor
// runs again for every call.
struct Frame {
    Frame() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        rancid::initializeRancid(options, 1.0f);
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
    }
    ~Frame() {
        rancid::endScene(false);
        rancid::uninitializeRancid();
    }
    rancid::DisplayOptions options;
};

struct Screen {
    Screen() : font(mud::getBuiltInFont()) {
        // The accented letters take two bytes each in UTF-8, so decoding meets more than plain
        // ASCII.
        const std::string words =
            "The quick brown fox jumps over the lazy dog; Grüße aus Köln, déjà vu, ¿qué "
            "tal? Ça va très bien! ";
        for (int i = 0; i < kStrings; ++i) {
            std::string s;
            // Each string starts 7 bytes further into the sentence, which makes the rows differ.
            // 400 bytes is room for 100 characters even at UTF-8's longest, four bytes each.
            for (size_t k = 0; s.size() < 400 && utf8Chars(s) < 100; ++k)
                s += words[(k + 7 * i) % words.size()];
            while (utf8Chars(s) > 100) s.pop_back();
            text.push_back(s);
            colour.push_back(bent::Color4f(1.0f, 0.5f + 0.02f * i, 0.2f, 1.0f));
        }
        // The peer's glyph quads, laid out as drawText lays them.
        for (int i = 0; i < kStrings; ++i) {
            // The same start as the drawText call in BM_TextScreen; change both together or the
            // two benchmarks draw different pages. Rows run from 215 down to -203.
            float x = -310.0f, y = 215.0f - 22.0f * i;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(text[i].c_str());
            while (*p != 0) {
                wchar_t code;
                // The decoder returns the number of bytes it used, which moves p to the next
                // character.
                p += mud::ui::utf8ToUcs2(&code, p);
                const twig::FontResource::Glyph& g = mud::ui::getGlyph(font, code);
                float x0 = x + g.getXOffset(), x1 = x0 + g.getWidth();
                float y0 = y + g.getYOffset(), y1 = y0 + g.getHeight();
                // Corners go round from the lower left, and the texture coordinates follow in the
                // same order, with the bottom V on the lower edge.
                glyphs.push_back({{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}},
                                  {{g.getLeftU(), g.getBottomV()},
                                   {g.getRightU(), g.getBottomV()},
                                   {g.getRightU(), g.getTopV()},
                                   {g.getLeftU(), g.getTopV()}},
                                  i});
                // The pen moves by the advance, not by the width of the quad, so neighbouring
                // quads may overlap or leave gaps.
                x += g.getAdvance();
            }
        }
    }
    static int utf8Chars(const std::string& s) {
        int n = 0;
        // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx: C3 BC
        // is one character.
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    }
    void begin(bool fill) const {
        mud::ui::setupTransform();
        mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1, 1));
        // An empty scissor rejects every pixel while the drawing calls are still made. It is set
        // on each iteration, after the transform.
        if (!fill) GXSetScissor(0, 0, 0, 0);
    }
    void quads() const {
        rancid::drawing::setupShader(bent::Color4f(0.2f, 0.3f, 0.8f, 0.6f), nullptr, 0.0f, 0);
        // A grid of 20 columns and 10 rows: quad 45 is column 5, row 2, at (-150, -206).
        for (int q = 0; q < kQuads; ++q)
            rancid::drawing::drawQuad(-300.0f + 30.0f * (q % 20), -230.0f + 12.0f * (q / 20), 24.0f,
                                      8.0f);
        rancid::drawing::flush();
    }
    void end() const {
        GXDrawDone();
        // The log is emptied once drawing is done, so that it doesn't carry calls over from one
        // iteration to the next.
        gx::clearCallLog();
    }

    struct GlyphQuad {
        bent::Vec3f p[4];
        bent::Vec2f t[4];
        // Index of the string the glyph came from, which also picks its colour.
        int string;
    };
    const twig::FontResource* font;
    std::vector<std::string> text;
    std::vector<bent::Color4f> colour;
    std::vector<GlyphQuad> glyphs;
};

void BM_TextScreen(benchmark::State& state) {
    Frame frame;
    Screen screen;
    const bool fill = state.range(0) != 0;
    for (auto _ : state) {
        screen.begin(fill);
        for (int i = 0; i < kStrings; ++i) {
            mud::ui::setupFontShader(screen.font, screen.colour[i]);
            bent::Vec2f end =
                mud::ui::drawText(screen.font, bent::Vec2f(-310.0f, 215.0f - 22.0f * i),
                                  screen.text[i].c_str(), 1.0f);
            benchmark::DoNotOptimize(end);
        }
        screen.quads();
        screen.end();
    }
    state.counters["chars"] = double(screen.glyphs.size());
}
BENCHMARK(BM_TextScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GlyphQuadsScreen(benchmark::State& state) {
    Frame frame;
    Screen screen;
    const bool fill = state.range(0) != 0;
    for (auto _ : state) {
        screen.begin(fill);
        // No string has index -1, so the first glyph always sets up the shader. Glyphs are stored
        // string by string, which gives 20 setups a page, as many as the text benchmark makes.
        int current = -1;
        for (const Screen::GlyphQuad& g : screen.glyphs) {
            if (g.string != current) {
                current = g.string;
                mud::ui::setupFontShader(screen.font, screen.colour[current]);
            }
            rancid::drawing::drawQuad(g.p[0], g.t[0], g.p[1], g.t[1], g.p[2], g.t[2], g.p[3],
                                      g.t[3]);
        }
        screen.quads();
        screen.end();
    }
    state.counters["chars"] = double(screen.glyphs.size());
}
BENCHMARK(BM_GlyphQuadsScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
