#pragma once

#include "main/ui/pages/Control.h"

// A slider of four positions (off, low, medium, high) with its own art; at
// setting 0 it shows the slider art's "_off" twin when the disc has one.
//
// Settled here: settings are clamped to 0..3 wherever they come in, with a
// report. The "_off" name is built bounded: "_off" goes before a final
// ".tif", else in place of the last four characters; a name shorter than
// four characters has no "off" art.
class FourPosSlider : public Control {
public:
    static constexpr int SETTINGS = 4;
    static constexpr int TEXT_SIZE = 256;
    static constexpr int OFF_NAME_SIZE = 260;

    FourPosSlider(const char* label, bent::Vec2f size, int initial, PageSettingCallback callback,
                  Page* page, const char* backTexture, const char* backBrightTexture,
                  bent::Vec2f backSize, const char* sliderTexture, bent::Vec2f sliderSize,
                  const char* arrowTexture, bent::Vec2f arrowSize, const char* font);

    void render() override;
    int left() override;
    int right() override;
    void reset() override;
    void refresh() override;
    int hasLeft() override { return 1; }
    int hasRight() override { return 1; }
    void setSetting(int s) override;

    int getSetting() const { return setting; }
    // The art drawn as the slider at the current setting.
    twig::SurfaceResource* getSliderArt() const;

    // The "_off" twin of a slider art name into out; false when there is none.
    static bool offTextureName(const char* name, char* out, unsigned size);

    static const float s_arrowPercentage[SETTINGS];

private:
    int move(int delta);

    PageSettingCallback callback;
    char labelText[TEXT_SIZE];
    char labelKey[TEXT_SIZE];
    bent::Vec2f size;
    int setting;
    int defaultSetting;
    twig::SurfaceResource* arrowTexture;
    twig::SurfaceResource* sliderTexture;
    twig::SurfaceResource* sliderOffTexture;
    twig::SurfaceResource* backTexture;
    twig::SurfaceResource* brightBackTexture;
    bent::Vec2f backSize, arrowSize, sliderSize;
};
