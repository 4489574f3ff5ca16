/*
 * Loads startup.res from the sample disc, finds two interface fonts by name and checks that each
 * has a texture, a line height above 12 and a positive advance for each character of five sample
 * texts. The test exists only in builds that define TANDREL_SAMPLE_DISC.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/ui/TextDrawing.h"
#include "support/SampleDiscDrive.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
// The interface fonts load with start-up and hold the characters of the
// disc's languages.
TEST(SampleDiscFontTest, StartupCarriesTheInterfaceFonts) {
    useSampleDiscDrive(TANDREL_SAMPLE_DISC);
    tandrel::initResourceManager();
    tandrel::loadResFile("startup.res", 0, 0);
    for (const char* name : {"interface/courier new14", "interface/georgia14"}) {
        SCOPED_TRACE(name);
        const twig::FontResource* f = mud::findResource<twig::FontResource>(name);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->getTexture(), nullptr);
        EXPECT_GT(f->getLineHeight(), 12);
        for (const wchar_t* text :
             {L"The quick brown fox", L"àâçéèêëîïôùûüÿœæ", L"äöüßÄÖÜ", L"áéíóúñ¿¡", L"àèéìòù«»€"}) {
            // Walks to the terminating zero; a failure prints the character as a number, readable
            // whatever the terminal's encoding.
            for (const wchar_t* c = text; *c != 0; ++c)
                EXPECT_GT(mud::ui::getGlyph(f, *c).getAdvance(), 0) << int(*c);
        }
    }
    tandrel::unloadResFile("startup.res");
    unsetenv("TANDREL_DISC");
}
#endif

}  // namespace
