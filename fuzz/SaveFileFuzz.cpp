// Card files from random bytes: the game's save file as the card holds it,
// read back through the card layer and the container reader. The header
// may claim anything; the reader must refuse what cannot be, never read or
// write outside its buffers, and never hang on a count it was given.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/gamecube/MemoryCardFile.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/card/CARD.h"
#include "reswrite/ArtImporter.h"

namespace {

constexpr int kSaveDataLength = 136264;
constexpr int kMaxBlocks = 40;

alignas(32) uint8_t g_work[CARD_WORKAREA_SIZE];

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "savefuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    setenv("TANDREL_CARD", dir, 1);
    CARDInit();
}

// The file's bytes go onto the card only in memory: the unmount drops them,
// so nothing reaches the host.
template <class F>
void withFile(const std::vector<uint8_t>& bytes, F&& f) {
    if (CARDMount(0, g_work, nullptr) != CARD_RESULT_READY) std::abort();
    size_t blocks = (bytes.size() + CARD_SECTOR_SIZE - 1) / CARD_SECTOR_SIZE;
    if (blocks == 0) blocks = 1;
    CARDFileInfo fi;
    if (CARDCreate(0, "TANDRUK", uint32_t(blocks * CARD_SECTOR_SIZE), &fi) != CARD_RESULT_READY)
        std::abort();
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t* buf = mud::mc::ioBuffer();
        std::memset(buf, 0, CARD_SECTOR_SIZE);
        size_t at = b * CARD_SECTOR_SIZE;
        if (at < bytes.size())
            std::memcpy(buf, bytes.data() + at,
                        std::min<size_t>(CARD_SECTOR_SIZE, bytes.size() - at));
        if (CARDWrite(&fi, buf, CARD_SECTOR_SIZE, int32_t(at)) != CARD_RESULT_READY) std::abort();
    }
    f(&fi, uint32_t(blocks * CARD_SECTOR_SIZE));
    CARDUnmount(0);
}

// One of the sample disc's card pictures, as a loaded surface.
const twig::SurfaceResource* cardArt(const char* description, std::vector<uint8_t>* keep) {
    std::vector<reswrite::Picture> frames;
    reswrite::SurfaceDesc desc;
    std::string error;
    if (!reswrite::drawArt(description, &frames, &desc, &error)) std::abort();
    const std::vector<uint8_t> bytes = reswrite::makeSurface(frames, desc).bytes;
    keep->assign(bytes.size() + 128, 0);
    uint8_t* at = keep->data() + (128 - reinterpret_cast<uintptr_t>(keep->data()) % 128) % 128;
    std::memcpy(at, bytes.data(), bytes.size());
    return reinterpret_cast<const twig::SurfaceResource*>(at);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    if (size > size_t(kMaxBlocks) * CARD_SECTOR_SIZE) size = size_t(kMaxBlocks) * CARD_SECTOR_SIZE;
    std::vector<uint8_t> bytes(data, data + size);
    withFile(bytes, [&](CARDFileInfo* fi, uint32_t length) {
        // Deliver the section the header claims when it could fit the file,
        // else the save game's length.
        uint32_t claimed = size >= 4 ? bent::loadBE32(bytes.data()) : 0;
        int want = claimed <= length ? int(claimed) : kSaveDataLength;
        std::vector<uint8_t> out(size_t(want) + 64, 0xA5);
        mud::mc::Result r = mud::mc::readFileContents(fi, length, out.data(), want, false);
        for (size_t i = size_t(want); i < out.size(); ++i)
            if (out[i] != 0xA5) std::abort();  // written past the buffer
        uint8_t id[16 + 64];
        std::memset(id, 0xA5, sizeof id);
        mud::mc::Result idr = mud::mc::readFileContents(fi, length, id, 16, true);
        for (size_t i = 16; i < sizeof id; ++i)
            if (id[i] != 0xA5) std::abort();
        for (mud::mc::Result x : {r, idr}) {
            if (x != mud::mc::RESULT_DONE && x != mud::mc::RESULT_DIGEST_MISMATCH &&
                x != mud::mc::RESULT_SIZE_MISMATCH && x != mud::mc::RESULT_NO_SPACE)
                std::abort();
        }
        mud::mc::FileHeader h;
        if (r == mud::mc::RESULT_DONE &&
            mud::mc::parseHeader(bytes.data(), length, &h) != mud::mc::RESULT_DONE)
            std::abort();  // accepted a header it refuses
    });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    setUp();
    struct Seed {
        int dataLength;
        int idLength;
        bool art;  // with the banner and eight icons
    };
    std::vector<uint8_t> banner, icon;
    for (Seed s : {Seed{kSaveDataLength, 16, false}, Seed{kSaveDataLength, 16, true},
                   Seed{1024, 16, false}, Seed{100, 0, false}, Seed{0, 4, false}}) {
        std::vector<uint8_t> payload(size_t(s.dataLength > 0 ? s.dataLength : 1));
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 13 + 7);
        uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        mud::mc::WriteFileData d;
        std::strcpy(d.title, "Quovel Tandrel");
        std::strcpy(d.comment, "seed");
        d.data = payload.data();
        d.dataLength = s.dataLength;
        d.id = id;
        d.idLength = s.idLength;
        if (s.art) {
            d.icon.banner = cardArt("banner", &banner);
            d.icon.icon = cardArt("icon 8", &icon);
        }
        const mud::mc::FileLayout l = mud::mc::computeSize(d);
        if (s.art && (!l.banner || l.iconCount != 8)) std::abort();
        std::vector<uint8_t> file(l.fileLength, 0);
        if (CARDMount(0, g_work, nullptr) != CARD_RESULT_READY) std::abort();
        CARDFileInfo fi;
        if (CARDCreate(0, "SEED", l.fileLength, &fi) != CARD_RESULT_READY) std::abort();
        if (mud::mc::writeFileContents(&fi, d, l) != mud::mc::RESULT_DONE) std::abort();
        for (uint32_t at = 0; at < l.fileLength; at += CARD_SECTOR_SIZE) {
            if (CARDRead(&fi, mud::mc::ioBuffer(), CARD_SECTOR_SIZE, int32_t(at)) !=
                CARD_RESULT_READY)
                std::abort();
            std::memcpy(file.data() + at, mud::mc::ioBuffer(), CARD_SECTOR_SIZE);
        }
        CARDUnmount(0);
        // The fuzzer works on the file up to its digest; the rest is zeros.
        size_t used = l.idOffset + size_t(s.idLength) + 16;
        file.resize(used);
        // A seed the reader does not take whole would fuzz nothing.
        withFile(file, [&](CARDFileInfo* f, uint32_t length) {
            std::vector<uint8_t> back(payload.size());
            if (mud::mc::readFileContents(f, length, back.data(), s.dataLength, false) !=
                    mud::mc::RESULT_DONE ||
                (s.dataLength > 0 && back != payload))
                std::abort();
        });
        out.push_back(file);
    }
}
