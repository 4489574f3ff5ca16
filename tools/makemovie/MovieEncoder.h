#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Makes movies from pictures and sound generated here, with FFmpeg's own
// encoders (MPEG-4 pictures and 16-bit PCM sound in AVI), so that no movie
// of unknown origin is shipped.
namespace makemovie {

struct MovieDesc {
    int width = 320;
    int height = 240;
    int frames = 50;
    int frameRate = 25;
    int soundRate = 32000;
    int channels = 2;  // 0: no sound
    double toneHz = 440.0;
    double level = 0.5;  // the tone's peak, 0..1
    // When set, a movie for checking sound against pictures: black frames
    // in silence, and every flashEvery-th frame (from 0) white with a
    // click of clickMs at the level when its sound begins.
    int flashEvery = 0;
    int clickMs = 4;
};

// The picture of a frame, RGBA: a background that changes hue frame by
// frame and a bright bar that sweeps across (or a flash movie's black or
// white).
void moviePicture(const MovieDesc& desc, int frame, std::vector<uint8_t>* rgba);

bool isFlashFrame(const MovieDesc& desc, int frame);

// False with a message on failure.
bool writeMovie(const std::string& path, const MovieDesc& desc, std::string* error);

}  // namespace makemovie
