#include "elem/mud/world/Features.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Features : public ::testing::Test {
protected:
    void SetUp() override { mud::featuresInit(); }
};

TEST_F(Features, MasksFromText) {
    struct Case {
        const char* text;
        unsigned int mask;
    };
    const Case cases[] = {
        {"player camera", 0x3000000u},
        {"   thing   ", 0x4000000u},
        {"", 0u},
        {"player neverDefinedFeature", 0x81000000u},
        {"none", 0u},
        {"all", 0x7fffffffu},
        {"obstacle player", 0x21000000u},
        // Only the space separates names: a tab is part of the name.
        {"player\tcamera", 0x80000000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mud::featuresFromString(c.text), c.mask) << '"' << c.text << '"';
    }
    EXPECT_EQ(mud::featuresFromString(nullptr), 0u);
}

TEST_F(Features, RedefinitionReplacesAndInitRestores) {
    static const char name[] = "featureTestPushable";
    mud::defineFeature(name, 0x10);
    EXPECT_EQ(mud::featuresFromString("featureTestPushable"), 0x10u);
    mud::defineFeature(name, 0x20);
    EXPECT_EQ(mud::featuresFromString("thing featureTestPushable"), 0x4000020u);

    mud::defineFeature("player", 0x1);
    EXPECT_EQ(mud::featuresFromString("player"), 0x1u);
    mud::featuresInit();
    EXPECT_EQ(mud::featuresFromString("player"), 0x1000000u);
}

TEST_F(Features, LongNamesAreCutForTheLookupAndScannedWhole) {
    // A defined name of 259 characters is found through any longer text
    // that begins with it; the scan still moves past the whole word.
    static const std::string longName(259, 'f');
    mud::defineFeature(longName.c_str(), 0x40);
    std::string text = longName + "ffff camera";
    EXPECT_EQ(mud::featuresFromString(text.c_str()), 0x2000040u);
}

}  // namespace
