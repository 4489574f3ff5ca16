#pragma once

#include <cstdint>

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
// when they cannot be had: image reference 1). Null for a side outside 1 to
// the largest texture side (twig::SurfaceResource::kMaxSide); copies from
// the frame buffer take at most its size (setRenderTarget).
twig::SurfaceResource* createColorBuffer(int width, int height, twig::SurfaceEncoding encoding);
// Frees the record, and the texels unless the record shares another's.
void destroyColorBuffer(twig::SurfaceResource* surface);
// Texels that the processor writes lie in the GX layout of the surface's
// format, as GX copies and samples them: rows of tiles. The pitch is the
// bytes of one row of tiles divided by the tile's height (width x 4 for
// RGBA8, width x 2 for RGB565 and IA8, width for I8 when the width is a
// whole number of tiles); the size is GXGetTexBufferSize's.
void lockColorBuffer(twig::SurfaceResource* surface, void** texels, int* pitch);
void unlockColorBuffer(twig::SurfaceResource* surface);
int getColorBufferPitch(const twig::SurfaceResource* surface);
uint32_t getColorBufferBytes(const twig::SurfaceResource* surface);
// Makes target (a record of kHeaderSize + 4 bytes) a colour buffer of that
// size and encoding over source's texels. It does not own them:
// destroyColorBuffer on it frees the record only.
void useSameDataOnOtherSurface(twig::SurfaceResource* target, twig::SurfaceResource* source,
                               int width, int height, twig::SurfaceEncoding encoding);

// False, changing nothing, for a surface without texels, one larger than
// the embedded frame buffer (640 x 528) or empty, and while a target is set
// (targets do not nest).
bool setRenderTarget(twig::SurfaceResource* surface);
// Nothing without a target.
void resetRenderTarget();
void clearNextRenderTarget(const bent::Color4f& color);
void nextRenderTargetUsesRedForI();

twig::SurfaceResource* getVideoSurface();
twig::SurfaceResource* getOpaqueRenderedSurface();
twig::SurfaceResource* getBackSurface();
void saveOpaqueRenderedSurface();

bool createSnapshot(twig::SurfaceResource* surface, int width, int height);
void destroySnapshot(twig::SurfaceResource* surface);
// Whether endSnapshot copies into the surface: one made by createSnapshot,
// still RGBA8 and no larger than its texels and the frame buffer.
bool canTakeSnapshot(const twig::SurfaceResource* surface);
void beginSnapshot();
// Ends the frame without the display copy and copies it into the surface
// (when canTakeSnapshot).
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
