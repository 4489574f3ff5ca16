#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// The real-time window (SDL2): shows the picture at its display aspect,
// letterboxed inside a resizable window, and feeds the keyboard and game
// controllers to the pad layer (SdlPad.h). Closing it ends the program with
// status 0.
namespace vi {

struct Rect {
    int x, y, w, h;
};

// The largest rectangle of the aspect (width / height) centred in the
// window, with bars above and below or left and right.
Rect letterbox(int windowWidth, int windowHeight, float aspect);

class HostWindow {
public:
    HostWindow() = default;
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Whether a window can be shown: a display is named (DISPLAY or
    // WAYLAND_DISPLAY) and SDL reaches it rather than falling back to a
    // driver that shows nothing; a driver chosen by SDL_VIDEODRIVER is taken
    // as it is. False with the reason in why.
    static bool findDisplay(std::string* why);
    // Opens a window of the picture's height and aspect; false with the
    // reason in error.
    bool open(const char* title, int height, float aspect, std::string* error);
    bool isOpen() const { return m_window != nullptr; }
    // Shows packed RGB8 pixels at the aspect.
    void show(const uint8_t* rgb, int width, int height, float aspect);
    // Handles every waiting event; a close request ends the program.
    void poll();
    void close();

private:
    void present();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texWidth = 0;
    int m_texHeight = 0;
    float m_aspect = 4.0f / 3.0f;
};

}  // namespace vi
