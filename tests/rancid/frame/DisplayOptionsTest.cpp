/*
 * Checks how a display type becomes a set of display options, how those options become a GX render
 * mode, and how the process-wide list of offered modes is filled. The tests give DisplayOptions a
 * type, change letterbox, anamorphic, buffer size or flip, and read the fields back; the
 * derivation test passes the result on to setGamecubeDisplay. The television format and the cable
 * come from environment variables, so a test that depends on either holds a ScopedSetting while it
 * makes its calls. The registry outlives a single test, so the registry tests clear it before they
 * rely on its contents.
 */
#include "elem/rancid/frame/DisplayOptions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "elem/rancid/frame/GamecubeDisplayOptions.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "rancid/RancidTestSupport.h"

using rancid::DisplayOptions;
using rancidtest::ScopedSetting;
using Type = DisplayOptions::BasicDisplayType;

namespace {

struct RecordCase {
    int type;
    const char* name;
    // Width and height double as the expected initial buffer size; letterboxHeight is filled in
    // even though letterbox starts off.
    int standard, width, height, letterboxHeight;
    float aspectNum, aspectDen;  // the pair set() chooses
    int interlaced, anamorphic;
};

TEST(DisplayOptions, SetFillsFromTheModeRecord) {
    // DTV 480p is refused without the progressive cable, so this setting has to last for the whole
    // loop.
    ScopedSetting cable("PROGRESSIVE", "1");
    // PAL's letterbox height is a value of its own: the other rows keep three quarters of their
    // lines (360 of 480), which for 528 would give 396 and not 432. DTV 480p is the one row that
    // starts progressive and anamorphic.
    const RecordCase cases[] = {
        {1, "NTSC", 0, 640, 480, 360, 585, 640, 1, 0},
        {2, "NTSC-J", 1, 640, 480, 360, 585, 640, 1, 0},
        {3, "PAL", 2, 640, 528, 432, 7085, 6400, 1, 0},
        {4, "PAL-60", 3, 640, 480, 360, 585, 640, 1, 0},
        {5, "M/PAL", 4, 640, 480, 360, 585, 640, 1, 0},
        {6, "EU RGB60", 5, 640, 480, 360, 585, 640, 1, 0},
        {7, "DTV 480i", 6, 640, 480, 360, 585, 640, 1, 0},
        {8, "DTV 480p", 6, 640, 480, 360, 864, 640, 0, 1},
        {12, "NTSC", 0, 640, 480, 360, 585, 640, 1, 0},  // unknown numbers take NTSC
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.type);
        DisplayOptions o;
        // Raised before set() so that the last check can tell a flag left alone from one that
        // set() cleared.
        o.wantGlow = 1;
        ASSERT_TRUE(o.set(static_cast<Type>(c.type)));
        EXPECT_STREQ(o.mode->name, c.name);
        EXPECT_EQ(o.videoStandard, c.standard);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        EXPECT_EQ(o.bufferWidth, c.width);
        EXPECT_EQ(o.bufferHeight, c.height);
        EXPECT_EQ(o.letterboxHeight, c.letterboxHeight);
        EXPECT_EQ(o.pixelAspect, bent::Vec2f(c.aspectNum, c.aspectDen));
        EXPECT_EQ(o.interlaced, c.interlaced);
        EXPECT_EQ(o.anamorphic, c.anamorphic);
        EXPECT_EQ(o.letterbox, 0);
        EXPECT_EQ(o.flip, 1);
        EXPECT_EQ(o.wantGlow, 1);  // surface flags are not touched
    }
}

TEST(DisplayOptions, RefusedTypesLeaveTheOptions) {
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_PAL));
    // The copy is taken after PAL succeeded, so a refused call that switched to another record
    // would show as a different mode pointer.
    DisplayOptions before = o;
    {
        ScopedSetting cable("PROGRESSIVE", nullptr);
        EXPECT_FALSE(o.set(DisplayOptions::DISPLAY_DTV480P));  // needs a digital cable
    }
    // Refusal is not an upper bound on the number: 9 and 10 fail here, while 12 is accepted as
    // NTSC in the record test.
    EXPECT_FALSE(o.set(static_cast<Type>(9)));
    EXPECT_FALSE(o.set(static_cast<Type>(10)));
    // No render mode here can show it, so it never reaches the pipeline.
    EXPECT_FALSE(o.set(DisplayOptions::DISPLAY_PSP));
    EXPECT_EQ(o.mode, before.mode);
    EXPECT_EQ(o.bufferHeight, 528);
    EXPECT_STREQ(DisplayOptions::getDisplayName(DisplayOptions::DISPLAY_PSP), "PSP");
    // The name lookup is more lenient than set(): type 9 cannot be set, yet it still yields a
    // printable name.
    EXPECT_STREQ(DisplayOptions::getDisplayName(static_cast<Type>(9)), "NTSC");
}

TEST(DisplayOptions, DefaultTypeFollowsTheTelevisionFormat) {
    const struct {
        const char* tv;
        Type type;
    } cases[] = {{"NTSC", DisplayOptions::DISPLAY_NTSC},
                 {"PAL", DisplayOptions::DISPLAY_PAL},
                 {"MPAL", DisplayOptions::DISPLAY_MPAL},
                 {"EURGB60", DisplayOptions::DISPLAY_EURGB60}};
    for (const auto& c : cases) {
        // Must stay in scope until set() has run, because DISPLAY_DEFAULT is resolved from the
        // television format at that moment.
        ScopedSetting tv("TV", c.tv);
        EXPECT_EQ(DisplayOptions::determineDefaultDisplayType(), c.type) << c.tv;
        DisplayOptions o;
        ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_DEFAULT));
        // Compares pointers, so the default has to end on the same record object as the explicit
        // type, not on an equal copy.
        EXPECT_EQ(o.mode, DisplayOptions::getModeRecord(c.type));
    }
}

TEST(DisplayOptions, LetterboxAndAnamorphicExcludeEachOther) {
    ScopedSetting cable("PROGRESSIVE", "1");
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
    o.setLetterbox(true);
    EXPECT_EQ(o.bufferHeight, 360);
    // Turning anamorphic on drops letterbox, which gives the buffer its full 480 lines back, and
    // widens the aspect by 4/3: 585 * 4 / 3 = 780.
    o.setAnamorphic(true);
    EXPECT_EQ(o.letterbox, 0);
    EXPECT_EQ(o.anamorphic, 1);
    EXPECT_EQ(o.bufferHeight, 480);
    EXPECT_EQ(o.pixelAspect, bent::Vec2f(780, 640));
    // The other direction: letterbox drops anamorphic, and the aspect returns to the record's 585.
    o.setLetterbox(true);
    EXPECT_EQ(o.anamorphic, 0);
    EXPECT_EQ(o.pixelAspect, bent::Vec2f(585, 640));
    o.setLetterbox(false);
    EXPECT_EQ(o.bufferHeight, 480);

    // Start-up and the progressive switch turn DTV 480p's default off.
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_DTV480P));
    EXPECT_EQ(o.pixelAspect, bent::Vec2f(864, 640));
    // 864 is the widened value of this record, 648 * 4 / 3, so switching anamorphic off must give
    // 648. The setLetterbox(false) that follows must not disturb it.
    o.setAnamorphic(false);
    o.setLetterbox(false);
    EXPECT_EQ(o.pixelAspect, bent::Vec2f(648, 640));
    EXPECT_EQ(o.anamorphic, 0);
}

TEST(DisplayOptions, BufferSizeBounds) {
    // The NTSC record's own 640x480 is the inclusive upper limit. A width of 32 is accepted and 31
    // refused; zero and negative sizes are refused too.
    const struct {
        int w, h;
        bool ok;
    } cases[] = {
        {600, 400, true}, {640, 480, true}, {641, 480, false}, {640, 481, false},
        {32, 32, true},   {31, 400, false}, {600, 0, false},   {-5, 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        DisplayOptions o;
        ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
        EXPECT_EQ(o.setBufferSize(c.w, c.h), c.ok);
        // A refused size changes nothing, so the record's 640x480 is still there; an accepted one
        // reaches both the buffer and the display size.
        EXPECT_EQ(o.bufferWidth, c.ok ? c.w : 640);
        EXPECT_EQ(o.height, c.ok ? c.h : 480);
    }
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
    o.setLetterbox(true);
    // With letterbox on, the requested 400 lines are the full height. The letterbox height keeps
    // its proportion, 400 * 360 / 480 = 300, and the buffer takes that value.
    ASSERT_TRUE(o.setBufferSize(600, 400));
    EXPECT_EQ(o.letterboxHeight, 300);
    EXPECT_EQ(o.bufferHeight, 300);
    EXPECT_FALSE(o.setFlip(static_cast<DisplayOptions::FlipOptions>(0)));
    EXPECT_TRUE(o.setFlip(DisplayOptions::FLIP_NORMAL));
}

struct RenderCase {
    const char* what;
    int type;
    bool letterbox;
    int bufferW, bufferH;  // 0: the record's
    const GXRenderModeObj* base;
    int dx, dy;  // origin moves against the base mode
    int viWidth, stride, lines;
    float hz;
};

TEST(DisplayOptions, RenderDisplayDerivation) {
    ScopedSetting cable("PROGRESSIVE", "1");
    // The picture is scaled by 650/640 and centred: 640 becomes 650, so the left edge moves by
    // (640 - 650) / 2 = -5. At 600 wide, 600 * 650 / 640 is cut to 609; the origin moves 20 for
    // the narrower buffer and back 4 for the extra 9. Missing lines are split evenly, (480 - 360)
    // / 2 = 60. Progressive uses 720 for 640, hence -40. The stride is the width rounded up to a
    // multiple of 16, so 600 gives 608.
    const RenderCase cases[] = {
        {"NTSC", 1, false, 0, 0, &GXNtsc480IntDf, -5, 0, 650, 640, 480, 59.94f},
        {"NTSC letterbox", 1, true, 0, 0, &GXNtsc480IntDf, -5, 60, 650, 640, 360, 59.94f},
        {"NTSC 600x400", 1, false, 600, 400, &GXNtsc480IntDf, 20 - 4, 40, 609, 608, 400, 59.94f},
        {"PAL", 3, false, 0, 0, &GXPal528IntDf, -5, 0, 650, 640, 528, 50.0f},
        {"M/PAL", 5, false, 0, 0, &GXMpal480IntDf, -5, 0, 650, 640, 480, 59.94f},
        {"EU RGB60", 6, false, 0, 0, &GXEurgb60Hz480IntDf, -5, 0, 650, 640, 480, 59.94f},
        {"DTV 480i", 7, false, 0, 0, &GXNtsc480IntDf, -5, 0, 650, 640, 480, 59.94f},
        {"DTV 480p", 8, false, 0, 0, &GXNtsc480Prog, -40, 0, 720, 640, 480, 59.94f},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayOptions o;
        ASSERT_TRUE(o.set(static_cast<Type>(c.type)));
        // DTV 480p starts anamorphic; switching it off puts every row on the same footing before
        // letterbox is applied.
        o.setAnamorphic(false);
        o.setLetterbox(c.letterbox);
        // Zero means no override and has to be skipped, since setBufferSize refuses it and the
        // assertion would end the test.
        if (c.bufferW != 0) {
            ASSERT_TRUE(o.setBufferSize(c.bufferW, c.bufferH));
        }
        rancid_internals::GamecubeDisplayOptions gc;
        rancid_internals::setGamecubeDisplay(o, &gc);
        const GXRenderModeObj& rm = gc.renderMode;
        EXPECT_EQ(rm.viTVmode, c.base->viTVmode);
        EXPECT_EQ(rm.viXOrigin, c.base->viXOrigin + c.dx);
        EXPECT_EQ(rm.viYOrigin, c.base->viYOrigin + c.dy);
        EXPECT_EQ(rm.viWidth, c.viWidth);
        EXPECT_EQ(rm.fbWidth, o.bufferWidth);
        EXPECT_EQ(rm.efbHeight, o.bufferHeight);
        EXPECT_EQ(rm.viHeight, o.bufferHeight);
        EXPECT_EQ(rm.xfbHeight, c.lines);
        EXPECT_EQ(gc.frameBufferStride, c.stride);
        // Two bytes a pixel, counted over the padded stride: the 600x400 row needs 608 * 400 * 2 =
        // 486400 bytes.
        EXPECT_EQ(gc.frameBufferBytes, c.stride * c.lines * 2);
        EXPECT_FLOAT_EQ(gc.refreshFrequency, c.hz);
        EXPECT_FLOAT_EQ(gc.refreshPeriod, c.hz == 50.0f ? 0.02f : 0.016683351f);
    }
    // A standard without a render mode (options filled by hand) still gets
    // a defined mode and refresh rate.
    DisplayOptions o;
    ASSERT_TRUE(o.set(DisplayOptions::DISPLAY_NTSC));
    // The records in the first test use standards 0 to 6, so 7 matches none of them.
    o.videoStandard = 7;
    rancid_internals::GamecubeDisplayOptions gc;
    rancid_internals::setGamecubeDisplay(o, &gc);
    EXPECT_EQ(gc.renderMode.viTVmode, GXNtsc480IntDf.viTVmode);
    EXPECT_GT(gc.refreshPeriod, 0.0f);
}

TEST(DisplayOptions, GammaChoice) {
    // The pairs 1.698/1.699 and 1.9/2.199 bracket the switching points: a step is taken from just
    // below its nominal value, not from halfway. Values outside the range go to the nearest end.
    const struct {
        float in;
        GXGamma out;
    } cases[] = {{1.0f, GX_GM_1_0},   {1.7f, GX_GM_1_7},   {2.2f, GX_GM_2_2}, {0.5f, GX_GM_1_0},
                 {1.698f, GX_GM_1_0}, {1.699f, GX_GM_1_7}, {1.9f, GX_GM_1_7}, {2.199f, GX_GM_2_2},
                 {2.5f, GX_GM_2_2},   {-1.0f, GX_GM_1_0}};
    for (const auto& c : cases) EXPECT_EQ(rancid_internals::chooseGamma(c.in), c.out) << c.in;
}

// Joins the names in list order, so one string comparison checks the contents, the order and the
// absence of duplicates.
std::string names() {
    const rancid::RegisteredDisplayOption* list;
    int n;
    rancid::getPossibleDisplays(&list, &n);
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(list[i].name) + ";";
    return s;
}

TEST(DisplayRegistry, PalConsoleRegistersPalAndEuRgb60) {
    ScopedSetting tv("TV", "PAL");
    {
        ScopedSetting cable("PROGRESSIVE", nullptr);
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        EXPECT_EQ(names(), "PAL full;EU RGB60 full;");
        EXPECT_EQ(rancid::getLargestPossibleFrameWidth(), 640);
        EXPECT_EQ(rancid::getLargestPossibleFrameHeight(), 528);
        EXPECT_EQ(rancid::getLargestPossibleFrameSize(), 640 * 528 * 2);
    }
    // The registry is deliberately not cleared here: the new calls must add only DTV 480p to the
    // two modes already listed, and the second call must add nothing.
    ScopedSetting cable("PROGRESSIVE", "1");
    rancid::registerPossibleDisplays480p(true, false, false);
    rancid::registerPossibleDisplays480p(true, false, false);  // no duplicates
    EXPECT_EQ(names(), "PAL full;EU RGB60 full;DTV 480p full;");

    rancid_internals::clearPossibleDisplays();
    // An explicit type is registered as asked, even though the television format is still PAL; the
    // three flags ask for full, letterbox and anamorphic.
    rancid::registerPossibleDisplays(DisplayOptions::DISPLAY_NTSC, true, true, true);
    EXPECT_EQ(names(), "NTSC full;NTSC letterbox;NTSC anamorphic;");
}

TEST(DisplayRegistry, FullRegistryRefusesMore) {
    ScopedSetting cable("PROGRESSIVE", "1");
    rancid_internals::clearPossibleDisplays();
    int added = 0;
    // Enough distinct (type, letterbox, anamorphic) triples: unknown type
    // numbers take the NTSC record but are entries of their own.
    for (int t = 12; added < rancid::kMaxRegisteredDisplayOptions; ++t)
        for (int v = 0; v < 3 && added < rancid::kMaxRegisteredDisplayOptions; ++v, ++added)
            ASSERT_TRUE(rancid::registerPossibleDisplay(static_cast<Type>(t), v == 1, v == 2));
    // A mode not listed yet, so the refusal comes from the lack of room and not from the duplicate
    // check.
    EXPECT_FALSE(rancid::registerPossibleDisplay(DisplayOptions::DISPLAY_PAL, false, false));
    const rancid::RegisteredDisplayOption* list;
    int n;
    rancid::getPossibleDisplays(&list, &n);
    EXPECT_EQ(n, rancid::kMaxRegisteredDisplayOptions);
    // The refused PAL mode did not raise the maxima past what is listed.
    EXPECT_EQ(rancid::getLargestPossibleFrameHeight(), 480);
    // Names are cut to the field.
    EXPECT_LT(std::strlen(list[0].name), sizeof list[0].name);
    // Leaves the shared registry empty, so that a later test can register modes again.
    rancid_internals::clearPossibleDisplays();
}

}  // namespace
