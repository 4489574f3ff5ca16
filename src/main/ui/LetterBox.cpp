/*
 * Slides a bar in from the top and one from the bottom while the game state or the debug option
 * asks for it, and out again when neither does. The task runs update and books itself for the next
 * frame. m_amount, from 0 to 1, carries the progress between frames: it sets the bar height, and
 * the height bounds the positions. The bars are made at the first show and kept through hide for
 * the next one.
 */
#include "main/ui/LetterBox.h"

#include <cfloat>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/ui/UIQuad.h"

namespace game {

LetterBox* letterBox = nullptr;

namespace {

constexpr const char* kTexture = "interface/hud/letterbox.tif";
constexpr int kBucket = 3;

// Made on first use and not deleted, so the option stays valid until the program ends.
bent::DebugOption& forced() {
    static bent::DebugOption& o = *new bent::DebugOption("Letter box", 0, 0, 2);
    return o;
}

bool wanted() {
    const mud::SharedValue* go = mud::SharedValue::find("GoLetterBox");
    return (go != nullptr && mud::checkedFloat(go->value, 0.0f) != 0.0f) || forced().get() != 0;
}

float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

LetterBox::LetterBox(bent::Scheduler* on) : bent::Task(on, kBucket) {
    mud::ConfigTable globals;
    // A slide time of 0 is an instant change; a ratio of zero or less has
    // no picture between the bars and takes the default.
    m_slideTime = globals.getFloat("LETTERBOX_SLIDE_TIME", 1.0f, 0.0f, 60.0f);
    // The lower bound of FLT_MIN keeps zero out of the division by this ratio in update.
    m_aspectRatio = globals.getFloat("LETTERBOX_ASPECT_RATIO", 1.8f, FLT_MIN, 10.0f);
    if (on != nullptr) scheduleNextFrame();
}

LetterBox::~LetterBox() {
    delete m_topBar;
    delete m_bottomBar;
    unschedule();
}

void LetterBox::updateTask() {
    update();
    scheduleNextFrame();
}

// Both bars are allocated with heap -2 current; the scoped object ends that choice when the method
// returns.
void LetterBox::startShow() {
    bent::ScopedCurrentHeap system(-2);
    const bent::Vec2f scale(1.0f, 1.0f);
    if (m_topBar == nullptr) m_topBar = new UIQuad(0, 0, 0, 0, kTexture, 0, scale);
    if (m_bottomBar == nullptr) m_bottomBar = new UIQuad(0, 0, 0, 0, kTexture, 0, scale);
    // Beneath every other quad.
    m_bottomBar->showUnder();
    m_topBar->showUnder();
}

void LetterBox::hide() {
    if (m_topBar != nullptr) m_topBar->hide();
    if (m_bottomBar != nullptr) m_bottomBar->hide();
    // With the amount back at 0, the next show slides in from the edge.
    m_amount = 0.0f;
}

void LetterBox::update() {
    const bool want = wanted();
    // The top bar's visibility stands for both bars, as startShow and hide treat them as a pair.
    if (m_topBar == nullptr || !m_topBar->isVisible()) {
        if (!want) return;
        startShow();
    }
    const bent::Vec2f& size = rancid::getUpdateBufferSize();
    const float w = size.x, h = size.y;
    // Never negative (a ratio below W / H), never past half the screen.
    const float full = clampTo((h - w / m_aspectRatio) * 0.5f + 1.0f, 0.0f, h / 2 + 1.0f);
    // Uses the amount from before this frame's step, so the first frame of a show has bars of
    // height 0.
    const float bar = full * m_amount;
    const bent::Scheduler* s = getScheduler();
    const float dt = s != nullptr ? mud::checkedFloat(s->frameSeconds, 0.0f) : 0.0f;
    // dt <= 0 changes nothing; a slide time of 0 changes at once.
    const float step = dt <= 0.0f ? 0.0f : (m_slideTime > 0.0f ? dt / m_slideTime : 1.0f);
    // Hiding is also where update ends for this frame; the next one returns early until the bars
    // are wanted again.
    if (!want) {
        m_amount -= step;
        if (m_amount <= 0.0f) {
            hide();
            return;
        }
    } else if (m_amount < 1.0f) {
        m_amount += step;
        if (m_amount >= 1.0f) m_amount = 1.0f;
    }
    m_topBar->m_w = m_bottomBar->m_w = w;
    m_topBar->m_h = m_bottomBar->m_h = bar;
    const float move = (dt > 0.0f ? dt : 0.0f) * 512.0f;
    // The stored y is one unit higher than the clamped one, so that unit comes off first. With a
    // 640 by 480 buffer and ratio 1.8 the full bar is 63.2: top ends at 240 - 63.2 = 176.8 and is
    // stored as 177.8, half of the 355.6 high picture. On the way out the shrinking bar raises the
    // lower bound, which pushes the bar back up against move.
    const float top = clampTo(m_topBar->m_y - 1.0f - move, h / 2 - bar, h / 2);
    const float bottom = clampTo(m_bottomBar->m_y + 1.0f + move, -h / 2 - bar, -h / 2);
    m_topBar->m_x = m_bottomBar->m_x = -w / 2;
    m_topBar->m_y = top + 1.0f;
    m_bottomBar->m_y = bottom - 1.0f;
}

void createLetterBox() {
    // A second call keeps the existing letter box. Without a sim the scheduler is null, and the
    // constructor then books no frame.
    if (letterBox != nullptr) return;
    bent::ScopedCurrentHeap system(-2);
    letterBox = new LetterBox(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr);
}

void destroyLetterBox() {
    delete letterBox;
    // Cleared so that createLetterBox can make a new one and letterBoxHeightFactor reads 0.
    letterBox = nullptr;
}

float letterBoxHeightFactor() { return letterBox != nullptr ? letterBox->getAmount() : 0.0f; }

}  // namespace game
