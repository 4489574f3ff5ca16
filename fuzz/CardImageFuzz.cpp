// Memory-card images from random bytes, as the host folder holds them:
// the card layer must take the image as a card it can use or as a broken
// one, never read outside it, and then answer every call on it with one of
// its results. The directory's sum is made again after the bytes change,
// so that damaged directories and block chains reach the checks behind it.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/card/CARD.h"

namespace {

alignas(32) uint8_t g_work[CARD_WORKAREA_SIZE];
alignas(32) uint8_t g_sector[CARD_SECTOR_SIZE];
std::string g_image;

void setUp() {
    if (!g_image.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "cardfuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    setenv("TANDREL_CARD", dir, 1);
    g_image = std::string(dir) + "/a.card";
}

// The image's layout: the header's sum (two big-endian words at byte 28)
// is the 64-bit FNV-1a of the directory and block table, blocks 1 and 2.
constexpr size_t kSumAt = 28;
constexpr size_t kSummedFrom = CARD_SECTOR_SIZE, kSummedBytes = 2 * CARD_SECTOR_SIZE;

void resealDirectory(std::vector<uint8_t>& image) {
    if (image.size() < kSummedFrom + kSummedBytes) return;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = kSummedFrom; i < kSummedFrom + kSummedBytes; ++i)
        h = (h ^ image[i]) * 1099511628211ull;
    for (int i = 0; i < 8; ++i) image[kSumAt + i] = uint8_t(h >> (56 - 8 * i));
}

bool writeImage(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    resealDirectory(image);
    // A new file each time: rewriting one in place makes the file system
    // flush it at every close.
    std::remove(g_image.c_str());
    FILE* f = std::fopen(g_image.c_str(), "wb");
    if (f == nullptr) return false;
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    return true;
}

// Every file of the card: its status, and for this game's files every
// sector read back.
void readEverything() {
    int32_t freeBytes = 0, freeFiles = 0;
    if (CARDFreeBlocks(0, &freeBytes, &freeFiles) == CARD_RESULT_READY &&
        (freeBytes < 0 || freeFiles < 0 || freeFiles > CARD_MAX_FILE))
        std::abort();
    for (int32_t n = 0; n < CARD_MAX_FILE; ++n) {
        CARDStat stat;
        const int32_t r = CARDGetStatus(0, n, &stat);
        if (r != CARD_RESULT_READY) {
            if (r != CARD_RESULT_NOFILE && r != CARD_RESULT_NOPERM && r != CARD_RESULT_BROKEN)
                std::abort();
            continue;
        }
        char name[CARD_FILENAME_MAX + 1] = {};
        std::memcpy(name, stat.fileName, CARD_FILENAME_MAX);
        CARDFileInfo fi;
        if (CARDOpen(0, name, &fi) != CARD_RESULT_READY) continue;
        for (uint32_t at = 0; at < stat.length && at < 64u * CARD_SECTOR_SIZE;
             at += CARD_SECTOR_SIZE)
            CARDRead(&fi, g_sector, CARD_SECTOR_SIZE, static_cast<int32_t>(at));
        CARDClose(&fi);
    }
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    if (!writeImage(data, size)) return 0;
    // The image is read at the first mount after the card goes in.
    host::cardResetSlots();
    CARDInit();
    const int32_t mounted = CARDMount(0, g_work, nullptr);
    switch (mounted) {
        case CARD_RESULT_READY:
            if (CARDCheck(0) != CARD_RESULT_READY) std::abort();  // a card it took is sound
            readEverything();
            break;
        case CARD_RESULT_BROKEN:
        case CARD_RESULT_ENCODING:
            // Mounted all the same, for the check and a format.
            if (CARDCheck(0) == CARD_RESULT_READY) std::abort();
            readEverything();
            break;
        case CARD_RESULT_IOERROR:
            break;
        default:
            std::abort();
    }
    CARDUnmount(0);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    setUp();
    // Cards made by the card layer itself: empty, one file, three files.
    for (int files : {0, 1, 3}) {
        std::remove(g_image.c_str());
        host::cardResetSlots();
        CARDInit();
        if (CARDMount(0, g_work, nullptr) != CARD_RESULT_READY) std::abort();
        for (int f = 0; f < files; ++f) {
            CARDFileInfo fi;
            const std::string name = "SEED" + std::to_string(f);
            if (CARDCreate(0, name.c_str(), uint32_t(f + 1) * CARD_SECTOR_SIZE, &fi) !=
                CARD_RESULT_READY)
                std::abort();
            std::memset(g_sector, 0x30 + f, sizeof g_sector);
            if (CARDWrite(&fi, g_sector, CARD_SECTOR_SIZE, 0) != CARD_RESULT_READY) std::abort();
            CARDClose(&fi);
        }
        CARDUnmount(0);
        FuzzInput image;
        if (FILE* f = std::fopen(g_image.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) image.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        // An empty card is written only at its first change.
        if (image.empty()) continue;
        // The card layer's own sum is the one the target makes.
        std::vector<uint8_t> resealed = image;
        resealDirectory(resealed);
        if (resealed != image) std::abort();
        out.push_back(image);
    }
    if (out.empty()) std::abort();
    std::remove(g_image.c_str());
}
