// Movie files from random bytes, opened from the disc and played as the
// movie player plays them: pictures decoded and copied into the texture
// layout, sound handed to the voices. Whatever the file claims, the movie
// layer must refuse it or play it to an end without reading or writing
// outside its buffers.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/gamecube/Hardware.h"
#include "makemovie/MovieEncoder.h"
#include "platform/ax/AX.h"
#include "platform/movie/Bink.h"

namespace {

std::string g_disc;

// Sound memory for the rings: one fixed block, so that a movie asking for
// more gets none and plays without sound.
constexpr uint32_t kRingBase = 0x200000;
constexpr uint32_t kRingBytes = 0x80000;
uint32_t g_ringsUsed = 0;

uint32_t ringAlloc(uint32_t size) {
    if (size > kRingBytes - g_ringsUsed) return 0;
    const uint32_t at = kRingBase + g_ringsUsed;
    g_ringsUsed += (size + 31) & ~31u;
    return at;
}
void ringFree(uint32_t) {}

void setUp() {
    if (!g_disc.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "moviefuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    g_disc = dir;
    setenv("TANDREL_DISC", dir, 1);
    bent::initHardware(nullptr, nullptr);
    if (!AXIsInit()) AXInit();
    BinkSetSoundSystem(BinkOpenAX, ringAlloc, ringFree);
}

void play(BINK* b) {
    // The picture texture as the movie player makes it: whole 4x4 tiles of
    // RGBA8, a row of tiles pitch x 4 bytes.
    const uint32_t tilesAcross = (b->Width + 3) / 4, tilesDown = (b->Height + 3) / 4;
    std::vector<uint8_t> texture(static_cast<size_t>(tilesAcross) * tilesDown * 64);
    int16_t mix[2 * AX_FRAME_SAMPLES];
    for (int frame = 0; frame < 48; ++frame) {
        if (BinkDoFrame(b) == 0)
            BinkCopyToBuffer(b, texture.data(), static_cast<int32_t>(tilesAcross * 16), b->Height,
                             0, 0, BINK_SURFACE_GX_RGBA8);
        for (int i = 0; i < 8; ++i) AXMixFrame(mix);
        if (b->FrameNum >= b->Frames || b->ReadError != 0) break;
        BinkNextFrame(b);
    }
    if (b->FrameNum > b->Frames) std::abort();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    if (!rewriteFile((g_disc + "/movie.bik").c_str(), data, size)) return 0;
    g_ringsUsed = 0;
    BINK* b = BinkOpen("movie.bik", BINK_OPEN_NO_SKIP);
    if (b == nullptr) return 0;
    if (b->Width == 0 || b->Height == 0 || b->Frames == 0) std::abort();
    // Moderate sizes only: a huge picture is slow to scale, not a fault.
    if (b->Width * b->Height <= 1024 * 1024) {
        play(b);
        BinkGoto(b, 1, 0);
        BinkDoFrame(b);
    }
    BinkClose(b);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    setUp();
    struct Seed {
        int width, height, frames, channels, rate;
    };
    for (Seed s : {Seed{32, 32, 6, 2, 8000}, Seed{48, 16, 4, 1, 11025}, Seed{16, 16, 3, 0, 0}}) {
        makemovie::MovieDesc d;
        d.width = s.width;
        d.height = s.height;
        d.frames = s.frames;
        d.channels = s.channels;
        if (s.rate > 0) d.soundRate = s.rate;
        const std::string path = g_disc + "/seed.avi";
        std::string error;
        if (!makemovie::writeMovie(path, d, &error)) std::abort();
        FuzzInput movie;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) movie.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        std::remove(path.c_str());
        out.push_back(movie);
    }
}
