#include "platform/pad/RandomPad.h"

#include "platform/os/Host.h"

namespace host {

namespace {

// Held buttons and how often each is down in a new state, in percent.
struct ButtonOdds {
    uint16_t bit;
    uint32_t percent;
};

constexpr ButtonOdds kButtons[] = {
    {PAD_BUTTON_A, 25}, {PAD_BUTTON_B, 20}, {PAD_BUTTON_X, 10}, {PAD_BUTTON_Y, 10},
    {PAD_TRIGGER_Z, 8}, {PAD_TRIGGER_L, 8}, {PAD_TRIGGER_R, 8},
};

constexpr uint16_t kDpad[] = {PAD_BUTTON_UP, PAD_BUTTON_DOWN, PAD_BUTTON_LEFT, PAD_BUTTON_RIGHT};

int8_t axis(uint32_t raw) { return static_cast<int8_t>(static_cast<int>(raw) - 128); }

}  // namespace

RandomPad::RandomPad(uint32_t seed) : m_state(0x9E3779B97F4A7C15ull ^ seed) {}

// splitmix64: small, and its stream is the same on every machine.
uint32_t RandomPad::draw(uint32_t bound) {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<uint32_t>((z >> 32) % bound);
}

void RandomPad::choose() {
    PADStatus s{};
    if (chance(70)) {
        s.stickX = axis(draw(256));
        s.stickY = axis(draw(256));
    }
    if (chance(20)) {
        s.substickX = axis(draw(256));
        s.substickY = axis(draw(256));
    }
    for (const ButtonOdds& b : kButtons)
        if (chance(b.percent)) s.button |= b.bit;
    if (chance(6)) s.button |= kDpad[draw(4)];
    // START rarely and only tapped, so a pause opened at random is closed
    // again at random before long.
    const bool start = chance(3);
    if (start) s.button |= PAD_BUTTON_START;
    if (s.button & PAD_TRIGGER_L)
        s.triggerLeft = 255;
    else if (chance(10))
        s.triggerLeft = static_cast<uint8_t>(draw(256));
    if (s.button & PAD_TRIGGER_R)
        s.triggerRight = 255;
    else if (chance(10))
        s.triggerRight = static_cast<uint8_t>(draw(256));
    s.err = PAD_ERR_NONE;
    m_status = s;
    // Taps (a retrace or three) and holds (up to about a second and a half).
    m_holdLeft = start || chance(40) ? 1 + draw(3) : 4 + draw(90);
}

const PADStatus& RandomPad::next() {
    if (m_holdLeft == 0) choose();
    --m_holdLeft;
    return m_status;
}

bool randomInputSeed(uint32_t* seed) {
    if (setting("RANDOM_INPUT") == nullptr) return false;
    *seed = static_cast<uint32_t>(rangedSetting("RANDOM_INPUT", 0));
    return true;
}

}  // namespace host
