#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "elem/rancid/frame/GamecubeDisplayOptions.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXColor.h"

// The graphics back end's core: start-up and shutdown, the frame between
// beginScene and endScene (one external frame buffer, the display copy and
// the main loop's one retrace wait), viewport, clears, fog and the colour
// write mask.
//
// A display change travels next -> update (next beginScene) -> render (the
// beginScene after; drawing and copies use it) -> back (that frame's
// endScene) -> front with VIConfigure (the following endScene).
namespace rancid {

// Declares the resource types whose data the back end reads (the same
// values as the program's list; the first declaration of a type wins).
void registerResourceTypes();

enum ClearFlags : int { CLEAR_NONE = 0, CLEAR_COLOR = 1, CLEAR_DEPTH = 2, CLEAR_ALL = 3 };
enum ColorWriteMask : int {
    COLOR_WRITE_NONE = 0,
    COLOR_WRITE_COLOR = 1,
    COLOR_WRITE_ALPHA = 2,
    COLOR_WRITE_ALL = 3
};

struct FrameBufferInfo {
    void* address;
    uint32_t zero;
    int width, height;
    int bytesPerRow;  // width x 2
    int bytes;        // width x height x 2
};

// Before start-up; 0 keeps 65,536 bytes.
void setGamecubeFIFOBufferSize(int bytes);

// The external frame buffer holds the largest of the registered modes and
// of the start-up options.
void initializeRancid(const DisplayOptions& options, float gamma);
void uninitializeRancid();

void beginScene();
// clearOnCopy lets the display copy perform the next frame's first clear.
void endScene(bool clearOnCopy);

// y is measured from the bottom of the frame; values are truncated to whole
// pixels. The scissor is the same rectangle cut to the frame.
void setViewport(const bent::Vec4f& rect);
void setViewport(int x, int y, int width, int height);
const bent::Vec4f& getViewport();
void getViewport(int& x, int& y, int& width, int& height);

// Skipped when the last display copy already cleared every requested buffer
// to the same colour.
void firstClearViewport(const bent::Color4f& color, ClearFlags flags);
void clearViewport(const bent::Color4f& color, ClearFlags flags);
// y is measured from the top of the frame. The clear covers the frame being
// drawn into: the render display's, or the render target's while one is
// set. The quad's colour uses the same colour bytes as the copy clear, so a
// drawn clear and one folded into the copy give the same pixels.
void clearRect(int x, int y, int width, int height, const bent::Color4f& color, ClearFlags flags);

// Linear fog from begin to end; no fog when end <= 0, when end <= begin (an
// empty range) or while "render/fog" is off.
void setFog(float begin, float end, const bent::Color4f& color);
void setDefaultFog();

void setColorWriteMask(ColorWriteMask mask);

const bent::Vec2f& getUpdateBufferSize();
const bent::Vec2f& getRenderBufferSize();
bool appShouldQuit();
// Reports the graphics library's verification warnings; nothing installs it.
void verifyCallback(GXWarningLevel level, uint32_t id, const char* message);

// False, changing nothing, when the options' frame would not fit the
// external frame buffer (or the frame surfaces) allocated at start-up.
bool setNextDisplay(const DisplayOptions& options);
const DisplayOptions& getNextDisplay();
void setGamma(float gamma);

bool isUpdateAnamorphic();
bool isRenderAnamorphic();
bool isUpdateLetterbox();
bool isRenderLetterbox();
const bent::Vec2f& getUpdatePixelAspect();
const bent::Vec2f& getRenderPixelAspect();
// Of the render display.
float getUpdateRefreshFrequency();
float getUpdateRefreshPeriod();

// Vertices submitted, vertices skinned, texture frames used, kilotexels
// used; zeroed by each beginScene.
const uint32_t* getProfileData();
// Frames ended so far.
int getFrameNumber();
void getFrameBufferInfo(FrameBufferInfo* info);

// floor(component x 256) clamped to 0..255: 1.0 gives 255, 0.5 gives 128.
GXColor toColorBytes(const bent::Color4f& c);

}  // namespace rancid

namespace rancid_internals {

uint32_t* profileCounters();

const GamecubeDisplayOptions& getRenderDisplay();
const GamecubeDisplayOptions& getBackDisplay();
const GamecubeDisplayOptions& getFrontDisplay();
const rancid::DisplayOptions& getUpdateDisplay();
bool isBackDisplayValid();
bool isFrontDisplayValid();
bool isInScene();

// The frame being drawn into (render display or render target).
int getFrameWidth();
int getFrameHeight();
void setFrameSize(int width, int height);
// Back to the render display's buffer size.
void resetFrameSize();

// What the last copy out of the embedded frame buffer cleared it to.
int getEndSceneClearFlags();
const bent::Color4f& getEndSceneClearColor();
void setEndSceneClear(int flags, const bent::Color4f& color);
// Drawing into the top-left width x height corner (a render target): the
// next first clear clears that corner again, the rest still holds.
void loseEndSceneClear(int width, int height);
// This frame's first clear.
int getMostRecentFirstClearFlags();
const bent::Color4f& getMostRecentFirstClearColor();
// Whether the display copy skipped for a snapshot would have cleared.
bool getSnapshotCopyWouldClear();

void* getExternalFrameBuffer();
// VISetNextFrameBuffer, reconfigure when the back display changed,
// VIFlush and the retrace wait; nothing while the back display is invalid.
void showFrameBuffer();
bool isFinishPending();

}  // namespace rancid_internals
