/*
 * Turns SDL keyboard and game-controller input into PADStatus records and hands them to the pad
 * ports through padSetPort. Events only update the key masks or the table of open controllers. The
 * affected port's record is then rebuilt whole from the masks and from what SDL reports at that
 * moment, so the order of events within a record does not matter. The reset button is handled
 * apart from the ports, after each handled event. SDL's game-controller subsystem must be up
 * before open, and close should run before it is shut down.
 */
#include "platform/pad/SdlPad.h"

#include <SDL.h>

#include "platform/os/OSReset.h"

namespace host {

namespace {

// The values are bit positions in m_keys and m_tapped, so there can be at most 32 keys. Return and
// Escape have separate bits, so letting go of one while the other is held keeps START pressed.
enum Key : uint32_t {
    KEY_UP,
    KEY_DOWN,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_C_UP,
    KEY_C_LEFT,
    KEY_C_DOWN,
    KEY_C_RIGHT,
    KEY_A,
    KEY_B,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_L,
    KEY_R,
    KEY_START,
    // Escape is START too: where a player reaches first to pause.
    KEY_ESCAPE,
    KEY_DPAD_UP,
    KEY_DPAD_LEFT,
    KEY_DPAD_DOWN,
    KEY_DPAD_RIGHT,
    KEY_RESET,
};

const struct {
    SDL_Scancode scancode;
    Key key;
} kKeys[] = {
    {SDL_SCANCODE_UP, KEY_UP},         {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_LEFT, KEY_LEFT},     {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_I, KEY_C_UP},        {SDL_SCANCODE_J, KEY_C_LEFT},
    {SDL_SCANCODE_K, KEY_C_DOWN},      {SDL_SCANCODE_L, KEY_C_RIGHT},
    {SDL_SCANCODE_X, KEY_A},           {SDL_SCANCODE_Z, KEY_B},
    {SDL_SCANCODE_C, KEY_X},           {SDL_SCANCODE_S, KEY_Y},
    {SDL_SCANCODE_D, KEY_Z},           {SDL_SCANCODE_Q, KEY_L},
    {SDL_SCANCODE_W, KEY_R},           {SDL_SCANCODE_RETURN, KEY_START},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_T, KEY_DPAD_UP},
    {SDL_SCANCODE_F, KEY_DPAD_LEFT},   {SDL_SCANCODE_G, KEY_DPAD_DOWN},
    {SDL_SCANCODE_H, KEY_DPAD_RIGHT},  {SDL_SCANCODE_BACKSPACE, KEY_RESET},
};

// Keys that press a pad button.
const struct {
    Key key;
    uint16_t button;
} kKeyButtons[] = {
    {KEY_A, PAD_BUTTON_A},
    {KEY_B, PAD_BUTTON_B},
    {KEY_X, PAD_BUTTON_X},
    {KEY_Y, PAD_BUTTON_Y},
    {KEY_Z, PAD_TRIGGER_Z},
    {KEY_L, PAD_TRIGGER_L},
    {KEY_R, PAD_TRIGGER_R},
    {KEY_START, PAD_BUTTON_START},
    {KEY_ESCAPE, PAD_BUTTON_START},
    {KEY_DPAD_UP, PAD_BUTTON_UP},
    {KEY_DPAD_LEFT, PAD_BUTTON_LEFT},
    {KEY_DPAD_DOWN, PAD_BUTTON_DOWN},
    {KEY_DPAD_RIGHT, PAD_BUTTON_RIGHT},
};

// Controller buttons by position: the pad's B sits left of A, X right of it.
const struct {
    SDL_GameControllerButton sdl;
    uint16_t button;
} kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},
    {SDL_CONTROLLER_BUTTON_X, PAD_BUTTON_B},
    {SDL_CONTROLLER_BUTTON_B, PAD_BUTTON_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_TRIGGER_Z},
    {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
};

// Raw SDL axis units: about a quarter of the 32767 range.
constexpr int kStickDeadZone = 8000;
// Works out to 24575, at which triggerValue gives 191 of 255.
constexpr int kTriggerClick = 32767 * 3 / 4;

// Scales without subtracting the dead zone, so the output jumps from 0 to 31 at a raw 8000 (8000 *
// 127 / 32767). Even -32768 comes out as -127, which lets status negate the y axes without leaving
// int8_t.
int8_t stickValue(int16_t axis) {
    int v = axis;
    if (v > -kStickDeadZone && v < kStickDeadZone) return 0;
    v = v * 127 / 32767;
    return static_cast<int8_t>(v < -128 ? -128 : v > 127 ? 127 : v);
}

uint8_t triggerValue(int16_t axis) {
    return static_cast<uint8_t>(axis <= 0 ? 0 : axis * 255 / 32767);
}

// Opposite keys held together cancel to 0. With only minus held the unsigned sum wraps below zero,
// and the cast to int8_t turns it into -127.
int8_t keyAxis(uint32_t keys, Key minus, Key plus) {
    return static_cast<int8_t>(((keys >> plus) & 1) * 127 - ((keys >> minus) & 1) * 127);
}

}  // namespace

SdlPad& SdlPad::instance() {
    static SdlPad s;
    return s;
}

void SdlPad::open() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) attach(i);
    }
}

void SdlPad::close() {
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        if (m_controllers[p] != nullptr) SDL_GameControllerClose(m_controllers[p]);
        m_controllers[p] = nullptr;
        m_ids[p] = -1;
    }
    m_keys = 0;
    m_tapped = 0;
    // Reports a release only if a press was reported before, so a reset held at closing does not
    // stay down.
    if (m_resetDown) setResetButton(false);
    m_resetDown = false;
}

// Takes a device index, which SDL may renumber as devices come and go, so the port remembers the
// stable instance id instead. The id check matters because SDL can also announce by event a
// controller that open has already attached. The lowest free port wins: if port 0's controller is
// removed while port 1's stays, the next one attached gets port 0. With four open, a further one
// is ignored.
void SdlPad::attach(int deviceIndex) {
    int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        if (m_ids[p] == id) return;  // already open
    }
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        if (m_controllers[p] != nullptr) continue;
        m_controllers[p] = SDL_GameControllerOpen(deviceIndex);
        // The id is stored only after a successful open, so a failure leaves the port free.
        if (m_controllers[p] == nullptr) return;
        m_ids[p] = id;
        update(p);
        return;
    }
}

void SdlPad::detach(int32_t instanceId) {
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        if (m_ids[p] != instanceId) continue;
        SDL_GameControllerClose(m_controllers[p]);
        m_controllers[p] = nullptr;
        m_ids[p] = -1;
        // The pointer is already cleared here, so ports 1 to 3 become empty while port 0 goes on
        // with the keyboard alone.
        update(p);
    }
}

// Builds the record in layers: controller first, then, for port 0, the keyboard over it. Buttons
// are merged, while a pressed direction key replaces both axes of its stick. Holding Right with
// the controller's stick pushed up therefore gives (127, 0).
PADStatus SdlPad::status(int port) const {
    PADStatus st{};
    if (port < 0 || port >= PAD_MAX_CONTROLLERS) return st;
    if (SDL_GameController* c = m_controllers[port]) {
        for (const auto& b : kControllerButtons) {
            if (SDL_GameControllerGetButton(c, b.sdl)) st.button |= b.button;
        }
        st.stickX = stickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        // SDL's y grows downwards; the pad's upwards.
        st.stickY = static_cast<int8_t>(
            -stickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
        st.substickX = stickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
        st.substickY = static_cast<int8_t>(
            -stickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY)));
        int16_t l = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        int16_t r = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        st.triggerLeft = triggerValue(l);
        st.triggerRight = triggerValue(r);
        if (l >= kTriggerClick) st.button |= PAD_TRIGGER_L;
        if (r >= kTriggerClick) st.button |= PAD_TRIGGER_R;
    }
    if (port == 0) {
        // Tapped keys count as held until the game has read them, so a press shorter than one read
        // interval still shows.
        const uint32_t k = m_keys | m_tapped;
        for (const auto& b : kKeyButtons) {
            if ((k >> b.key) & 1) st.button |= b.button;
        }
        if (k & (1u << KEY_LEFT | 1u << KEY_RIGHT | 1u << KEY_UP | 1u << KEY_DOWN)) {
            st.stickX = keyAxis(k, KEY_LEFT, KEY_RIGHT);
            st.stickY = keyAxis(k, KEY_DOWN, KEY_UP);
        }
        if (k & (1u << KEY_C_LEFT | 1u << KEY_C_RIGHT | 1u << KEY_C_UP | 1u << KEY_C_DOWN)) {
            st.substickX = keyAxis(k, KEY_C_LEFT, KEY_C_RIGHT);
            st.substickY = keyAxis(k, KEY_C_DOWN, KEY_C_UP);
        }
        if ((k >> KEY_L) & 1) st.triggerLeft = 255;
        if ((k >> KEY_R) & 1) st.triggerRight = 255;
    }
    // Comes last so that A and B from either source get full analog pressure.
    if (st.button & PAD_BUTTON_A) st.analogA = 255;
    if (st.button & PAD_BUTTON_B) st.analogB = 255;
    st.err = PAD_ERR_NONE;
    return st;
}

// Port 0 is reported even without a controller, since the keyboard always feeds it; the other
// ports report empty instead of a controller at rest.
void SdlPad::update(int port) {
    if (port != 0 && m_controllers[port] == nullptr) {
        padSetPort(port, nullptr);
        return;
    }
    PADStatus st = status(port);
    padSetPort(port, &st);
}

// Runs as the read hook after PADRead. It drops the taps and reports port 0 again, so a key
// already released goes up for the next read while one still in m_keys stays down.
void SdlPad::releaseTaps(void* self) {
    SdlPad& pad = *static_cast<SdlPad*>(self);
    if (pad.m_tapped == 0) return;
    pad.m_tapped = 0;
    pad.update(0);
}

void SdlPad::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat must not set the tap bit again, or a held key would count as newly
            // pressed after each read.
            if (e.key.repeat) return;
            for (const auto& k : kKeys) {
                if (k.scancode != e.key.keysym.scancode) continue;
                uint32_t bit = 1u << k.key;
                m_keys = e.type == SDL_KEYDOWN ? m_keys | bit : m_keys & ~bit;
                if (e.type == SDL_KEYDOWN) {
                    m_tapped |= bit;
                    // Registered with the first press and again with later ones; releaseTaps gets
                    // this object back through the context pointer.
                    padSetReadHook(releaseTaps, this);
                }
                update(0);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is the instance
            // id, hence the different parameters of attach and detach.
            attach(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            detach(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
                // The button and axis events both keep which at the same place in the union, so
                // cbutton.which serves for all three types.
                if (m_ids[p] == e.cbutton.which) update(p);
            }
            break;
        default:
            return;
    }
    // Uses m_keys and not m_tapped, so reset follows the real key. Any open controller's Back
    // button also counts, and setResetButton is called only when the combined state changes:
    // releasing Back while Backspace is held sends nothing.
    bool reset = (m_keys >> KEY_RESET) & 1;
    for (SDL_GameController* c : m_controllers) {
        if (c != nullptr && SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_BACK))
            reset = true;
    }
    if (reset != m_resetDown) {
        m_resetDown = reset;
        setResetButton(reset);
    }
}

}  // namespace host
