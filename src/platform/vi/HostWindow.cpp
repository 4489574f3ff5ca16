/*
 * Shows decoded RGB frames in an SDL window, scaled to fit with black bars, and feeds the window's
 * events to the pad input. The last frame stays in a streaming texture, so present can redraw it
 * after a resize without a new frame. The window, its renderer and the open controllers share one
 * lifetime between open and close, and poll ends the whole process when the player closes the
 * window.
 */
#include "platform/vi/HostWindow.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pad/SdlPad.h"

namespace vi {

// Fits the width first and falls back to the height if the result is too tall. At 4/3, a 1280 by
// 720 window would need 960 lines, so the picture becomes 960 by 720 at x 160. The negated
// comparison also rejects a NaN aspect.
Rect letterbox(int windowWidth, int windowHeight, float aspect) {
    if (windowWidth <= 0 || windowHeight <= 0 || !(aspect > 0.0f)) return Rect{0, 0, 0, 0};
    int w = windowWidth;
    int h = static_cast<int>(std::lround(w / aspect));
    if (h > windowHeight) {
        h = windowHeight;
        w = static_cast<int>(std::lround(h * aspect));
        if (w > windowWidth) w = windowWidth;
    }
    return Rect{(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

HostWindow::~HostWindow() { close(); }

// Checks for a usable display by starting SDL's video and shutting it down again, with the reason
// in why on failure. An explicit SDL_VIDEODRIVER is accepted without a probe.
bool HostWindow::findDisplay(std::string* why) {
    auto named = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && v[0] != '\0';
    };
    if (named("SDL_VIDEODRIVER")) return true;
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        *why = "DISPLAY is not set";
        return false;
    }
    const std::string where =
        named("DISPLAY") ? std::string("DISPLAY=") + std::getenv("DISPLAY")
                         : std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    // An X display alone: the other drivers' probes would only add noise.
    if (!named("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = where + " cannot be reached: " + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start successfully on a driver that shows nothing, so success alone is not enough.
    // The name is compared while the video subsystem is still up, because it belongs to the
    // running driver.
    const bool shows = driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
                       std::strcmp(driver, "dummy") != 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!shows) *why = where + " cannot be reached";
    return shows;
}

bool HostWindow::open(const char* title, int height, float aspect, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        *error = SDL_GetError();
        return false;
    }
    m_aspect = aspect;
    int width = static_cast<int>(std::lround(height * aspect));
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window != nullptr) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (m_renderer == nullptr) {
        *error = SDL_GetError();
        close();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before show makes the
    // first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    host::SdlPad::instance().open();
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
    return true;
}

void HostWindow::show(const uint8_t* rgb, int width, int height, float aspect) {
    if (m_renderer == nullptr) return;
    // The texture is remade only when the picture's size changes or an earlier creation failed; a
    // change of aspect alone affects just the target rectangle.
    if (m_texture == nullptr || width != m_texWidth || height != m_texHeight) {
        if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB24,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
        m_texWidth = width;
        m_texHeight = height;
        if (m_texture == nullptr) return;
    }
    SDL_UpdateTexture(m_texture, nullptr, rgb, width * 3);
    m_aspect = aspect;
    present();
}

void HostWindow::present() {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (m_texture != nullptr) {
        int w = 0, h = 0;
        // Asks for the size in output pixels, since on a high-DPI display it can exceed the
        // window's size in screen coordinates.
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        Rect r = letterbox(w, h, m_aspect);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
    }
    SDL_RenderPresent(m_renderer);
}

void HostWindow::poll() {
    if (m_window == nullptr) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            // Closing the window is the player's way out: a clean end.
            close();
            // _Exit runs no destructors or exit handlers and need not flush streams, so open
            // output files are flushed by hand first.
            std::fflush(nullptr);
            std::_Exit(0);
        }
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_EXPOSED)) {
            // Resizing or uncovering the window can lose its contents, so the kept texture is
            // drawn again without waiting for the next frame.
            present();
            continue;
        }
        host::SdlPad::instance().handleEvent(e);
    }
}

// Harmless to repeat: after the first call both pointers are null, so the destructor may follow an
// explicit close. Controllers are closed while their subsystem still runs, and the texture goes
// before the renderer that owns it, the renderer before its window.
void HostWindow::close() {
    if (m_window == nullptr && m_renderer == nullptr) return;
    host::SdlPad::instance().close();
    if (m_texture != nullptr) SDL_DestroyTexture(m_texture);
    if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_texWidth = m_texHeight = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

}  // namespace vi
