#pragma once

#include "elem/bent/core/Scheduler.h"

namespace game {

class UIQuad;

// Settled here: it stays in namespace game with its callers; "GoLetterBox"
// is read by name each frame; a slide time of 0 changes at once; the full
// bar height is held within 0 .. H / 2 + 1.
//
// Two black bars that slide in from the top and bottom edges for cut-scenes
// and scripted moments, asked for by the game state "GoLetterBox" (or the
// debug option "Letter box"). One task on the game scheduler: it slides
// with game time and stands still while the game is paused.
class LetterBox : public bent::Task {
public:
    explicit LetterBox(bent::Scheduler* on);
    ~LetterBox() override;
    LetterBox(const LetterBox&) = delete;
    LetterBox& operator=(const LetterBox&) = delete;

    void updateTask() override;
    void update();
    void hide();

    // 0 hidden (fully open), 1 fully shown.
    float getAmount() const { return m_amount; }
    UIQuad* getTopBar() const { return m_topBar; }
    UIQuad* getBottomBar() const { return m_bottomBar; }

private:
    void startShow();

    UIQuad* m_topBar = nullptr;
    UIQuad* m_bottomBar = nullptr;
    float m_amount = 0.0f;
    float m_slideTime;
    float m_aspectRatio;
};

// The one letter box; null when none.
extern LetterBox* letterBox;

// Makes the letter box once (on the system allocator).
void createLetterBox();
void destroyLetterBox();
// The letter box's shown amount: 0 when there is none or it is fully open.
float letterBoxHeightFactor();

}  // namespace game
