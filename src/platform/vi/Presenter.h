#pragma once

#include <cstdint>

#include "platform/vi/HostWindow.h"

// Where the pictures the video interface shows go (FrameOutput decodes
// them). The host chooses one at start (HostInternal.h): headless, frame
// files or nothing; real-time, the window and the frame files.
namespace vi {

class Presenter {
public:
    virtual ~Presenter() = default;
    // False when show would do nothing, so the frame need not be decoded.
    virtual bool wantsPictures() = 0;
    // The picture (packed RGB8 at its display aspect) first shown at the
    // retrace.
    virtual void show(uint32_t retrace, const uint8_t* rgb, int width, int height,
                      float aspect) = 0;
    // Each retrace: handles what the output needs between pictures; height
    // and aspect are the last picture's (height 0 before the first).
    virtual void poll(int height, float aspect) = 0;
};

// Writes each picture as a PNG file named by its retrace (frameFileName)
// into the folder TANDREL_FRAMES names, read at each picture; a folder that
// cannot be made or written is fatal. Without the setting it wants nothing.
class FramesFolderPresenter final : public Presenter {
public:
    bool wantsPictures() override;
    void show(uint32_t retrace, const uint8_t* rgb, int width, int height, float aspect) override;
    void poll(int, float) override {}
};

// Shows each picture in the window (HostWindow.h) after writing its frame
// file as FramesFolderPresenter does. The first poll or picture opens the
// window at the picture's height (480 lines when it has none) and aspect
// (failing to is fatal); each
// poll handles the window's events and input.
class WindowPresenter final : public Presenter {
public:
    bool wantsPictures() override { return true; }
    void show(uint32_t retrace, const uint8_t* rgb, int width, int height, float aspect) override;
    void poll(int height, float aspect) override;

private:
    FramesFolderPresenter m_files;
    HostWindow m_window;
};

}  // namespace vi
