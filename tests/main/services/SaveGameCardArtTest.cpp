#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/gamecube/MemoryCardFile.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/services/SaveGameTestSupport.h"
#include "platform/dvd/DVD.h"
#include "support/SampleDiscDrive.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
class SaveGameCardArtTest : public SaveGameFixture {
protected:
    void SetUp() override {
        SaveGameFixture::SetUp();
        useSampleDiscDrive(TANDREL_SAMPLE_DISC);
        tandrel::initResourceManager();
    }
    void TearDown() override {
        tandrel::unloadResFile("memcard.res");
        // No disc for the tests that follow in this process.
        unsetenv("TANDREL_DISC");
        DVDInit();
        SaveGameFixture::TearDown();
    }
    // The first bytes of the game's card file, as the card holds them.
    std::vector<uint8_t> cardFile(CARDStat* stat) {
        alignas(32) static uint8_t work[CARD_WORKAREA_SIZE];
        // The header, the banner and the icons lie in the first two blocks.
        alignas(32) static uint8_t block[2 * CARD_SECTOR_SIZE];
        std::vector<uint8_t> bytes;
        EXPECT_EQ(CARDMount(0, work, nullptr), CARD_RESULT_READY);
        CARDFileInfo fi;
        EXPECT_EQ(CARDOpen(0, "TANDRUK", &fi), CARD_RESULT_READY);
        EXPECT_EQ(CARDRead(&fi, block, 2 * CARD_SECTOR_SIZE, 0), CARD_RESULT_READY);
        EXPECT_EQ(CARDGetStatus(0, fi.fileNo, stat), CARD_RESULT_READY);
        CARDClose(&fi);
        CARDUnmount(0);
        bytes.assign(block, block + sizeof block);
        return bytes;
    }
};

// The save menu loads the disc's "memcard.res"; its banner and eight icon
// frames go into the card file as the card manager reads them.
TEST_F(SaveGameCardArtTest, TheCardFileCarriesTheDiscsBannerAndIcons) {
    {
        SaveGameMenu menu(false, nullptr);
        EXPECT_TRUE(tandrel::isResFileActive("memcard.res"));
        ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    }
    EXPECT_FALSE(tandrel::isResFileActive("memcard.res"));
    {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile("memcard.res", 0, 0);
    }
    const twig::SurfaceResource* banner =
        mud::findResource<twig::SurfaceResource>("memcard/gcbanner.tif");
    const twig::SurfaceResource* icon =
        mud::findResource<twig::SurfaceResource>("memcard/gc_icon.tif");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(icon, nullptr);
    for (const char* art : {"interface/frontend/textures/button_01.tif",
                            "interface/frontend/textures/button_01_bright.tif"})
        EXPECT_NE(mud::findResource<twig::SurfaceResource>(art), nullptr) << art;
    EXPECT_EQ(mud::mc::blocksNeededFor(saveFileDescription()), 19);

    CARDStat stat;
    const std::vector<uint8_t> file = cardFile(&stat);
    EXPECT_EQ(bent::loadBE32(&file[16]), 8u);  // icons
    EXPECT_EQ(bent::loadBE32(&file[20]), 1u);  // banner
    // 88 + 3,584 + 512 + 8 x 1,024 bytes, rounded up to 512.
    EXPECT_EQ(bent::loadBE32(&file[4]), 12800u);
    const uint8_t* at = &file[mud::mc::HEADER_SIZE];
    EXPECT_EQ(std::memcmp(at, banner->getFrameImage(0), 96 * 32), 0);
    EXPECT_EQ(std::memcmp(at + 96 * 32, banner->getPaletteEntries(), 512), 0);
    at += mud::mc::BANNER_BYTES;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::memcmp(at + i * 1024, icon->getFrameImage(i), 1024), 0) << i;
    EXPECT_EQ(std::memcmp(at + 8 * 1024, icon->getPaletteEntries(), 512), 0);
    // The frames differ: the icon moves.
    EXPECT_NE(std::memcmp(icon->getFrameImage(0), icon->getFrameImage(7), 1024), 0);
    EXPECT_EQ(stat.bannerFormat, CARD_STAT_BANNER_C8);
    EXPECT_EQ(stat.iconAddr, 88u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CARDGetIconFormat(&stat, i), CARD_STAT_ICON_C8) << i;
    EXPECT_EQ(stat.animType, CARD_STAT_ANIM_BOUNCE);

    // The file with its pictures reads back whole.
    const game::SaveGameFile saved = game::gameSaveFile;
    game::gameSaveFile.clear();
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    EXPECT_EQ(std::memcmp(game::gameSaveFile.data(), saved.data(), game::SaveGameFile::SIZE), 0);
}
#endif

}  // namespace
