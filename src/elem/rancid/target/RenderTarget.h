#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "elem/resdata/SurfaceResource.h"

// Surfaces the back end writes or copies into: colour buffers, render
// targets (drawn in the top-left corner of the embedded frame buffer, then
// copied into a surface), the frame surfaces and snapshots.
//
// Render targets share the embedded frame buffer with the frame, so setting
// one forgets the last display copy's clear: the frame's first clear is
// then drawn instead of being trusted to the copy.
namespace rancid {

enum SnapshotFormat : int { SNAPSHOT_RGBA8 = 0 };

// A one-frame surface record with its own 32-byte aligned texels (no texels
// when they cannot be had: image reference 1).
twig::SurfaceResource* createColorBuffer(int width, int height, twig::SurfaceEncoding encoding);
void destroyColorBuffer(twig::SurfaceResource* surface);
// The texels (null without) and a row pitch of width x 4 bytes.
void lockColorBuffer(twig::SurfaceResource* surface, void** texels, int* pitch);
void unlockColorBuffer(twig::SurfaceResource* surface);

bool setRenderTarget(twig::SurfaceResource* surface);
void resetRenderTarget();
void clearNextRenderTarget(const bent::Color4f& color);
void nextRenderTargetUsesRedForI();

twig::SurfaceResource* getVideoSurface();
twig::SurfaceResource* getOpaqueRenderedSurface();
twig::SurfaceResource* getBackSurface();
void saveOpaqueRenderedSurface();

bool createSnapshot(twig::SurfaceResource* surface, int width, int height);
void destroySnapshot(twig::SurfaceResource* surface);
void beginSnapshot();
// Ends the frame without the display copy and copies it into the surface.
// The copy clears only the surface's rectangle, so the next frame trusts it
// as its first clear only when that rectangle covers the whole frame.
void endSnapshot(const char* name, twig::SurfaceResource* surface, SnapshotFormat format, int, int);

}  // namespace rancid

namespace rancid_internals {

// The frame surfaces the options ask for; the opaque surface holds half
// the largest frame (stride x lines).
void createFrameSurfaces(const rancid::DisplayOptions& options, int largestWidth,
                         int largestHeight);
void destroyFrameSurfaces();
void getPreviousFrameAsTexture();
bool isSnapshotActive();
void endSnapshotState();
twig::SurfaceResource* getRenderTarget();

}  // namespace rancid_internals
