#pragma once

#include "main/ui/pages/Control.h"

// An off/on slider: left and right move its arrow between the two
// positions and call the callback with the setting (also when it did not
// move); accept does nothing.
//
// Settled here: settings are clamped to 0..1 wherever they come in (the
// constructor, setSetting), with a report, so a stored setting out of range
// never indexes past the arrow positions. The label key and text are both
// kept in 256 bytes, copied bounded.
class TwoPosSlider : public Control {
public:
    static constexpr int SETTINGS = 2;
    static constexpr int TEXT_SIZE = 256;
    static constexpr float BACK_HEIGHT = 80.0f;
    static constexpr float ARROW_SIZE = 26.0f;

    TwoPosSlider(const char* label, bent::Vec2f size, int initial, PageSettingCallback callback,
                 Page* page, const char* font);

    void render() override;
    int left() override;
    int right() override;
    void reset() override;
    void refresh() override;
    int hasLeft() override { return 1; }
    int hasRight() override { return 1; }
    void setSetting(int s) override;

    int getSetting() const { return setting; }
    const char* getLabelText() const { return labelText; }

    static const char* const s_backDim[3];
    static const char* const s_backBright[3];
    static const char* const s_sliderTexture;
    static const char* const s_arrowTexture;
    static char s_off[20];
    static char s_on[20];
    static const float s_arrowPercentage[SETTINGS];
    static bool s_init;

private:
    int move(int delta);

    PageSettingCallback callback;
    char labelText[TEXT_SIZE];
    char labelKey[TEXT_SIZE];
    bent::Vec2f size;
    int setting;
    int defaultSetting;
};

// The setting clamped into 0 .. settings - 1; a setting outside is reported
// under the slider's label key.
int clampSliderSetting(int setting, int settings, const char* label);
