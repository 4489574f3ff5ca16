#pragma once

// Threads the rasteriser draws with. One thread draws each triangle as it
// arrives; more bin triangles into 64 x 64 tiles that the threads take in
// turn, each tile's triangles in order, so every pixel comes out as with
// one thread. The default comes from TANDREL_RASTER_THREADS (1 when unset).
namespace gx {

int rasterThreads();
// Finishes what is in flight and switches (clamped to 1..16).
void setRasterThreads(int threads);

// Shades eight lanes at a time where the processor has AVX2 (the default),
// else four; both give the same pixels. Returns whether eight are in use
// (tests and the benchmark compare the two).
bool setRasterWideLanes(bool on);

// Runs fn(ctx, part) for every part in 0..parts-1 on the raster threads,
// the calling one among them, and returns when all are done. Parts must not
// depend on each other; nothing else may be drawing (call rasterFinish).
void rasterParallel(int parts, void (*fn)(void* ctx, int part), void* ctx);

}  // namespace gx
