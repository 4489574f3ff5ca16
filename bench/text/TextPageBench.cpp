// A full help-text page of 400 characters with markup (line breaks, pauses,
// rates, colours, a tab), in the built-in font, laid out and drawn each
// frame, and drawn alone once laid out; the peer draws the same lines as
// plain strings with the one-line text drawing, measured and broken by the
// caller beforehand. Built with the engine's global operator new, so the
// allocation counter sees every allocation; "allocations" of the drawing
// alone is the figure that must be 0. An empty scissor keeps the pixels
// out: the engine's side is timed, not the rasteriser's.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/ui/text/TextWidget.h"
#include "platform/gx/GXCallLog.h"

namespace {

struct Frame {
    Frame() {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(rancid::DisplayOptions::DISPLAY_NTSC);
        rancid::initializeRancid(options, 1.0f);
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        mud::beginUpdate(2.0f / 59.94f, 29.97f);
    }
    ~Frame() {
        rancid::endScene(false);
        rancid::uninitializeRancid();
    }
    void begin() const {
        mud::ui::setupTransform();
        mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1, 1));
        GXSetScissor(0, 0, 0, 0);
    }
    void end() const {
        rancid::drawing::flush();
        GXDrawDone();
        gx::clearCallLog();
    }
    rancid::DisplayOptions options;
};

// About 400 characters of text between the tags.
const std::string& markup() {
    static const std::string text =
        "<rate 40>Welcome to the house of many books.<pause 0.5> The rooms lie in a row: the "
        "hall, the <color gold>library<color cream> and the study.<br>Walk through each "
        "doorway and<tab>look for the apples on the shelves.<rate 80> Inhale them to carry "
        "them; press the button again to throw.<br><pause 1>Mind the gap in the last room: "
        "jump it, or glide across with the umbrella. When you are ready, go on to the "
        "<color gold>study<color cream>, where the greeter waits for you.";
    return text;
}

struct Page {
    Page() {
        widget.font = mud::getBuiltInFont();
        widget.textColour = bent::Color4f::WHITE;
        widget.boxLeft = -300.0f;
        widget.boxRight = 300.0f;
        widget.boxTop = 200.0f;
        widget.boxBottom = -200.0f;
        widget.endOfPagePause = 1.0f;
        widget.dropShadow = 1;
        widget.shadowX = 3.0f;
        widget.shadowY = -3.0f;
        text.reserve(markup().size());
    }
    void layout() {
        widget.pages.clear();
        text = markup();
        do {
            widget.parsePage(text);
        } while (!text.empty());
        widget.currentPage = 0;
    }
    void draw() const {
        const bent::Vec2f pen(widget.boxLeft, widget.boxTop);
        const bent::Color4f shadow = bent::Color4f::BLACK;
        widget.drawText(bent::Vec2f(pen.x + widget.shadowX, pen.y + widget.shadowY), &shadow);
        widget.drawText(pen, nullptr);
        widget.drawIcons();
    }
    game::TextWidget widget;
    std::string text;
};

void BM_TextPageLayoutAndDraw(benchmark::State& state) {
    Frame frame;
    Page page;
    for (auto _ : state) {
        frame.begin();
        page.layout();
        page.draw();
        frame.end();
    }
    state.counters["pages"] = double(page.widget.pages.size());
    state.counters["phrases"] = double(page.widget.pages[0].phrases.size());
}
BENCHMARK(BM_TextPageLayoutAndDraw)->Unit(benchmark::kMicrosecond);

// The layout alone: what the page's own code adds to a frame.
void BM_TextPageLayout(benchmark::State& state) {
    Frame frame;
    Page page;
    for (auto _ : state) {
        page.layout();
        benchmark::DoNotOptimize(page.widget.pages.data());
    }
}
BENCHMARK(BM_TextPageLayout)->Unit(benchmark::kMicrosecond);

void BM_TextPageDraw(benchmark::State& state) {
    Frame frame;
    Page page;
    page.layout();
    frame.begin();
    page.draw();  // a first frame, so the batch has its room
    frame.end();
    // Counted over the page's drawing only: the frame's own end (the call
    // log, the batch's submission) belongs to the renderer.
    unsigned long long allocations = 0;
    for (auto _ : state) {
        frame.begin();
        const unsigned long long before = bent::getAllocationCount();
        page.draw();
        allocations += bent::getAllocationCount() - before;
        frame.end();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_TextPageDraw)->Unit(benchmark::kMicrosecond);

// The peer: the laid-out lines as plain strings, drawn twice (shadow and
// text) with the one-line drawing, a shader per line.
void BM_PlainLinesDraw(benchmark::State& state) {
    Frame frame;
    Page page;
    page.layout();
    std::vector<std::string> lines(1);
    for (const game::Phrase& p : page.widget.pages[0].phrases) {
        lines.back() += p.text;
        if (p.lineBreaksAfter != 0) lines.emplace_back();
    }
    const twig::FontResource* font = page.widget.font;
    const float step = static_cast<float>(font->getLineHeight());
    const unsigned long long before = bent::getAllocationCount();
    for (auto _ : state) {
        frame.begin();
        for (int pass = 0; pass < 2; ++pass) {
            float y = page.widget.boxTop;
            for (const std::string& line : lines) {
                mud::ui::setupFontShader(font,
                                         pass == 0 ? bent::Color4f::BLACK : bent::Color4f::WHITE);
                benchmark::DoNotOptimize(mud::ui::drawText(
                    font, bent::Vec2f(page.widget.boxLeft, y), line.c_str(), 1.0f));
                y -= step;
            }
        }
        frame.end();
    }
    state.counters["frameAllocations"] =
        double(bent::getAllocationCount() - before) / double(state.iterations());
}
BENCHMARK(BM_PlainLinesDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
