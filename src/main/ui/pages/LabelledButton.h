#pragma once

#include "elem/bent/data/FString.h"
#include "main/ui/pages/Button.h"

// A button with a value beside it: a dark box from the button's right edge
// to the point mirroring its left edge, holding a text that the update
// callback writes every frame.
class LabelledButton : public Button {
public:
    static constexpr float s_labelPosY = 19.0f;
    static constexpr float s_labelHeight = 63.0f;
    static constexpr float LABEL_TEXT_Y = 34.0f;

    LabelledButton(const char* label, bent::Vec2f size, PageAction callback,
                   PageControlCallback updateCallback, void* userData, Page* page,
                   const char* texture, const char* brightTexture, const char* font);

    void render() override;
    void update() override;

    void* getUserData() const { return userData; }

    bent::FString<40> valueText;

private:
    PageControlCallback updateCallback;
    void* userData;
};
