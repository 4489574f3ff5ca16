/*
 * Takes each picture to a PNG file, a window or both, and ends the program through fail when an
 * output cannot be made. With a window, a picture goes to the frame files first, then the window
 * is opened if need be and its events are handled, and then the picture is drawn.
 */
#include "platform/vi/Presenter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os/Host.h"
#include "platform/os/OS.h"
#include "platform/vi/FrameOutput.h"

namespace vi {

namespace {

[[noreturn]] void fail(const std::string& message) {
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, message.c_str());
}

}  // namespace

bool FramesFolderPresenter::wantsPictures() { return host::setting("FRAMES") != nullptr; }

void FramesFolderPresenter::show(uint32_t retrace, const uint8_t* rgb, int width, int height,
                                 float) {
    const char* folder = host::setting("FRAMES");
    if (folder == nullptr) return;
    // An existing folder is the normal case from the second picture on, so EEXIST passes.
    if (mkdir(folder, 0777) != 0 && errno != EEXIST) {
        fail(std::string("TANDREL_FRAMES: cannot make ") + folder + ": " + std::strerror(errno));
    }
    std::string path = std::string(folder) + "/" + frameFileName(retrace);
    std::string error;
    if (!writePng(path.c_str(), rgb, width, height, &error)) {
        fail("TANDREL_FRAMES: cannot write " + error);
    }
}

void WindowPresenter::show(uint32_t retrace, const uint8_t* rgb, int width, int height,
                           float aspect) {
    m_files.show(retrace, rgb, width, height, aspect);
    // poll opens the window when there is none, so it has to come before the drawing.
    poll(height, aspect);
    m_window.show(rgb, width, height, aspect);
}

void WindowPresenter::poll(int height, float aspect) {
    if (!m_window.isOpen()) {
        std::string error;
        if (!m_window.open("Tandrel", height > 0 ? height : 480, aspect, &error)) {
            fail("cannot open the window: " + error);
        }
    }
    m_window.poll();
}

}  // namespace vi
