#pragma once

#include <cstdint>

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec4f.h"
#include "platform/movie/Bink.h"

namespace bent {
class PackablePool;
}

namespace mud {

// The movie player: one movie open at a time, decoded frame by frame when
// each is due into a picture the renderer draws, its sound through the
// audio library at the effects volume.
//
// Opening a movie while another is open stops the other one first (its
// owner still deletes it), so the live player is always the one reset and
// disc errors stop. A movie whose picture is not 1..1024 texels a side, or
// whose picture buffer cannot be had, does not open. The level handed to
// the movie's sound is 10^((volume + "* audio/bink volume adjust") / 20) of
// full scale, kept within 0..32768 (a level that is not a number is 0).
class BinkWrapper {
public:
    static constexpr int kMaxSide = 1024;

    // Null when the movie ("<name>.bik" on the disc) is missing or cannot be
    // played.
    static BinkWrapper* open(const char* name);
    // Sets the movie sound system up; open does it on first use.
    static void init();
    static BinkWrapper* create(BINK* movie);

    // Copies the decoded frame into the picture.
    virtual void extract() = 0;
    virtual ~BinkWrapper();
    // x, y, width, height in screen units.
    virtual void render(const bent::Vec4f& rect) = 0;

    // Decodes the frame that is due; sets at end after the last one.
    void update();
    bool atEnd() const { return m_atEnd; }
    // Closes the movie; at end from now on.
    void stop();
    static void stopAny();
    void pause();
    void resume();
    // Back to the first frame, running.
    void reset();
    bent::Vec2f getSize() const;
    // The frame the next update shows (from 1) and the movie's frame count.
    int getFrameNumber() const;
    int getFrameCount() const;

    // Capped at 0 dB.
    static void setVolume(float dB);
    static float getVolume();
    // The level handed to the movie's sound, 0..32768.
    static int32_t volumeLevel();
    static void setPool(bent::PackablePool* pool);
    static void* mem_alloc(unsigned int size);
    static void mem_free(void* p);
    static uint32_t aram_malloc(unsigned int size);
    static void aram_free(uint32_t address);

    // Plays a movie to its end on its own, until a button of the mask is
    // newly pressed on the first controller.
    static void play(const char* name, unsigned int buttons, bool fullScreen);

    // The live player, or null.
    static BinkWrapper* live();

protected:
    explicit BinkWrapper(BINK* movie);

    BINK* m_movie;
    bool m_atEnd;

private:
    static float s_volume;
};

}  // namespace mud
