#pragma once

#include "main/ui/pages/Control.h"

// A pressable button: background art (bright art over it while focused)
// and a label looked up from its key.
class Button : public Control {
public:
    static constexpr int LABEL_KEY_SIZE = 256;
    static constexpr int LABEL_TEXT_SIZE = 40;
    // Where an automatic label's baseline sits above the button's bottom.
    static constexpr float AUTO_TEXT_Y = 41.0f;

    Button(const char* label, bent::Vec2f size, PageAction callback, Page* page,
           const char* texture, const char* brightTexture, const char* font);
    // A text offset component not above 0 is automatic: centred across,
    // AUTO_TEXT_Y up.
    Button(const char* label, bent::Vec2f size, bent::Vec2f textOffset, PageAction callback,
           Page* page, const char* texture, const char* brightTexture, const char* font);

    void render() override;
    void buttonDown() override;
    void refresh() override;
    int hasSelect() override { return 1; }

    const char* getLabelKey() const { return labelKey; }
    const char* getLabelText() const { return labelText; }
    const bent::Vec2f& getSize() const { return size; }
    // Where the label starts relative to the button's position.
    bent::Vec2f labelOffset() const;

protected:
    void renderBack();

    PageAction callback;
    char labelKey[LABEL_KEY_SIZE];
    bent::Vec2f size;
    bent::Vec2f textOffset;
    char labelText[LABEL_TEXT_SIZE];
    twig::SurfaceResource* texture;
    twig::SurfaceResource* brightTexture;
};
