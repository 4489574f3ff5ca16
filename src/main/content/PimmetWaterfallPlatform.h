#pragma once

#include "main/content/TandrelPlatform.h"

namespace game {

// A waterfall ("waterfall"): a child who touches it spins ("slide_spin").
// Nothing reaches the platform's node.
class PimmetWaterfallPlatform : public TandrelPlatform {
public:
    static mud::Platform* newPimmetWaterfallPlatform(const mud::PlatformInit& init);

    explicit PimmetWaterfallPlatform(const mud::PlatformInit& init) : TandrelPlatform(init) {}
    ~PimmetWaterfallPlatform() override = default;

    void onMessage(const mud::Message& message) override;
};

}  // namespace game
