/*
 * Lays out, writes and reads the contents of a save file: header, optional banner and icons, data
 * section, id section and an MD5 digest. computeSize() fixes the offsets, writeFileContents()
 * streams the parts to them through MCWriter, and readFileContents() goes through the same parts
 * with MCReader and compares digests. Writer and reader must digest the same bytes in the same
 * order, so a change to one needs the same change in the other. Both work through one static block
 * buffer, so just one transfer can be under way.
 */
#include "elem/mud/gamecube/MemoryCardFile.h"

#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/card/CARD.h"

namespace mud {
namespace mc {

namespace {

// Aligned to 32 bytes, as the console's DMA transfers require. It is shared with GetFileInfo
// through ioBuffer(), so what it holds lasts only until the next card transfer or write.
alignas(32) uint8_t s_ioBuffer[BLOCK_SIZE];

// Rounds up to a multiple of a: with 512, 1000 becomes 1024 and 512 stays 512. The sum is formed
// in 64 bits so that it does not wrap before the division.
uint32_t alignUp(uint64_t v, uint32_t a) { return static_cast<uint32_t>((v + a - 1) / a * a); }

// A surface the card manager can show: 8-bit indices with an RGB5A3
// palette of 256 entries, at the given size.
bool usable(const twig::SurfaceResource* s, unsigned w, unsigned h) {
    return s != nullptr && s->getEncoding() == twig::SURF_C8 && s->isPaletted() &&
           s->getPaletteEncoding() == twig::PAL_RGB5A3 && s->getPaletteEntryCount() >= 256 &&
           s->getWidth() == w && s->getHeight() == h && s->getFrameCount() >= 1;
}

// Appends to the 8 KB buffer, digesting as it goes, and writes each full
// block at its card offset. After a failure nothing more is written, but
// the offsets still advance.
class MCWriter {
public:
    explicit MCWriter(CARDFileInfo* file) : m_file(file) { m_md5.init(); }

    // A null source stands for zeros, which are left out of the digest. A full block is flushed at
    // once, so m_pos is below BLOCK_SIZE between calls. With 8000 bytes buffered, writing 500
    // takes 192, flushes the 8192-byte block and leaves 308 in the next.
    void write(const void* src, uint32_t n, bool digest = true) {
        const uint8_t* p = static_cast<const uint8_t*>(src);
        if (digest && p != nullptr) m_md5.update(p, static_cast<int>(n));
        while (n > 0) {
            uint32_t room = BLOCK_SIZE - m_pos;
            uint32_t take = n < room ? n : room;
            if (p != nullptr)
                std::memcpy(ioBuffer() + m_pos, p, take);
            else
                std::memset(ioBuffer() + m_pos, 0, take);
            if (p != nullptr) p += take;
            m_pos += take;
            n -= take;
            if (m_pos == BLOCK_SIZE) flush();
        }
    }
    // Pads up to an absolute file offset and does nothing if that offset is already reached. The
    // padding is not digested because the reader jumps over it with seek().
    void zeroFill(uint32_t toOffset) {
        uint32_t at = m_cardOffset + m_pos;
        if (toOffset > at) write(nullptr, toOffset - at, false);
    }
    // The last, partly filled block, whole.
    void finish() {
        // A file ending exactly on a block boundary has been flushed already and gets no extra
        // block.
        if (m_pos > 0) {
            std::memset(ioBuffer() + m_pos, 0, BLOCK_SIZE - m_pos);
            flush();
        }
    }
    void finishDigest(bent::MD5Digest* out) { m_md5.finish(out); }
    Result status() const { return m_status; }

private:
    void flush() {
        // The first error is kept and stops further card writes, so callers can issue all their
        // writes and test status() once at the end.
        if (m_status == RESULT_DONE) {
            int32_t r =
                CARDWrite(m_file, ioBuffer(), BLOCK_SIZE, static_cast<int32_t>(m_cardOffset));
            if (r == CARD_RESULT_NOCARD)
                m_status = RESULT_NO_CARD;
            else if (r == CARD_RESULT_IOERROR)
                m_status = RESULT_IO_ERROR;
            else if (r == CARD_RESULT_INSSPACE)
                m_status = RESULT_NO_SPACE;
            else if (r != CARD_RESULT_READY)
                m_status = RESULT_OTHER_ERROR;
        }
        m_cardOffset += BLOCK_SIZE;
        m_pos = 0;
    }

    CARDFileInfo* m_file;
    uint32_t m_pos = 0;
    uint32_t m_cardOffset = 0;
    bent::MD5Context m_md5;
    Result m_status = RESULT_DONE;
};

// Reads blocks into the 8 KB buffer and hands bytes out, digesting them.
// After the first failure it hands out nothing more.
class MCReader {
public:
    MCReader(CARDFileInfo* file, uint32_t length) : m_file(file), m_length(length) { m_md5.init(); }

    // Copies n bytes to dst (null: digest only).
    void read(void* dst, uint32_t n, bool digest = true) {
        uint8_t* out = static_cast<uint8_t*>(dst);
        while (n > 0 && m_status == RESULT_DONE) {
            // If the refill fails the loop ends with the destination partly filled; status() has
            // to be consulted before the bytes are used.
            if (m_pos == m_end && !refill()) return;
            uint32_t take = m_end - m_pos < n ? m_end - m_pos : n;
            const uint8_t* p = ioBuffer() + m_pos;
            if (digest) m_md5.update(p, static_cast<int>(take));
            if (out != nullptr) {
                std::memcpy(out, p, take);
                out += take;
            }
            m_pos += take;
            n -= take;
        }
    }
    // Moves to a 512-aligned offset, emptying the buffer.
    void seek(uint32_t offset) {
        // Drops buffered bytes even if the target lies among them, and the next read fetches from
        // the card. The offset must be a multiple of 512 because CARDRead takes no other.
        m_next = offset;
        m_pos = m_end = 0;
    }
    void finishDigest(bent::MD5Digest* out) { m_md5.finish(out); }
    Result status() const { return m_status; }

private:
    bool refill() {
        if (m_next >= m_length) {
            m_status = RESULT_NO_SPACE;
            return false;
        }
        // Near the end just the remainder is read. After a seek to 1536 in an 8192-byte file that
        // is 6656 bytes, still a multiple of 512.
        uint32_t want = m_length - m_next < uint32_t(BLOCK_SIZE) ? m_length - m_next : BLOCK_SIZE;
        int32_t r =
            CARDRead(m_file, ioBuffer(), static_cast<int32_t>(want), static_cast<int32_t>(m_next));
        if (r != CARD_RESULT_READY) {
            m_status = r == CARD_RESULT_NOCARD  ? RESULT_NO_CARD
                       : r == CARD_RESULT_LIMIT ? RESULT_NO_SPACE
                                                : RESULT_OTHER_ERROR;
            return false;
        }
        m_pos = 0;
        m_end = want;
        m_next += BLOCK_SIZE;
        return true;
    }

    CARDFileInfo* m_file;
    uint32_t m_length;
    uint32_t m_pos = 0, m_end = 0, m_next = 0;
    bent::MD5Context m_md5;
    Result m_status = RESULT_DONE;
};

}  // namespace

uint8_t* ioBuffer() { return s_ioBuffer; }

// Works out where each part goes without touching the card. Pictures in an unsuitable format are
// left out, not refused, and icons beyond the eighth frame are ignored. Negative lengths count as
// zero.
FileLayout computeSize(const WriteFileData& data) {
    FileLayout l;
    l.banner = usable(data.icon.banner, 96, 32);
    if (usable(data.icon.icon, 32, 32)) {
        int frames = static_cast<int>(data.icon.icon->getFrameCount());
        l.iconCount = frames < ICON_FRAMES ? frames : ICON_FRAMES;
    }
    uint64_t fixed = HEADER_SIZE;
    if (l.banner) fixed += BANNER_BYTES;
    if (l.iconCount > 0) fixed += PALETTE_BYTES + uint64_t(ICON_BYTES) * l.iconCount;
    const uint64_t dataLength = data.dataLength > 0 ? uint64_t(data.dataLength) : 0;
    const uint64_t idLength = data.idLength > 0 ? uint64_t(data.idLength) : 0;
    // Sections start on 512-byte boundaries so that MCReader can seek to them. Space for a digest
    // is also kept after the data, but the writer leaves it zero: the one digest follows the id
    // section. Data of 500 bytes plus 16 for the digest thus moves the id section 1024 bytes on.
    l.dataOffset = alignUp(fixed, 512);
    l.idOffset = alignUp(l.dataOffset + dataLength + DIGEST_BYTES, 512);
    l.fileLength = alignUp(uint64_t(l.idOffset) + idLength + DIGEST_BYTES, BLOCK_SIZE);
    return l;
}

// Decodes the big-endian fields and accepts them only if the sections are aligned, in order, clear
// of the pictures and inside the file. The fields are filled even when it fails, so the caller
// must test the result first.
Result parseHeader(const uint8_t* b, uint32_t fileLength, FileHeader* h) {
    h->dataLength = bent::loadBE32(b + 0);
    h->dataOffset = bent::loadBE32(b + 4);
    h->idLength = bent::loadBE32(b + 8);
    h->idOffset = bent::loadBE32(b + 12);
    h->iconCount = bent::loadBE32(b + 16);
    h->banner = bent::loadBE32(b + 20);
    std::memcpy(h->title, b + 24, NAME_LENGTH);
    std::memcpy(h->comment, b + 56, NAME_LENGTH);
    // The stored strings may lack a terminator, so one is forced.
    h->title[NAME_LENGTH - 1] = h->comment[NAME_LENGTH - 1] = '\0';
    if (h->banner > 1 || h->iconCount > uint32_t(ICON_FRAMES)) return RESULT_SIZE_MISMATCH;
    uint64_t art = HEADER_SIZE;
    if (h->banner) art += BANNER_BYTES;
    if (h->iconCount > 0) art += PALETTE_BYTES + uint64_t(ICON_BYTES) * h->iconCount;
    // Computed in 64 bits: an offset of 0xFFFFFE00 with a length of 0x400 would wrap to 0x200 in
    // 32 bits and pass the test.
    const uint64_t dataEnd = uint64_t(h->dataOffset) + h->dataLength;
    const uint64_t idEnd = uint64_t(h->idOffset) + h->idLength + DIGEST_BYTES;
    if (h->dataOffset % 512 != 0 || h->idOffset % 512 != 0 || h->dataOffset < art ||
        dataEnd > h->idOffset || idEnd > fileLength)
        return RESULT_SIZE_MISMATCH;
    return RESULT_DONE;
}

// The layout must come from computeSize() for this same description, because it alone decides
// whether the picture pointers are used.
Result writeFileContents(CARDFileInfo* file, const WriteFileData& data, const FileLayout& l) {
    MCWriter w(file);
    uint8_t header[HEADER_SIZE] = {};
    const uint32_t dataLength = data.dataLength > 0 ? uint32_t(data.dataLength) : 0;
    const uint32_t idLength = data.idLength > 0 ? uint32_t(data.idLength) : 0;
    bent::storeBE32(header + 0, dataLength);
    bent::storeBE32(header + 4, l.dataOffset);
    bent::storeBE32(header + 8, idLength);
    bent::storeBE32(header + 12, l.idOffset);
    bent::storeBE32(header + 16, uint32_t(l.iconCount));
    bent::storeBE32(header + 20, l.banner ? 1 : 0);
    // One byte less than the field is copied, so the zeroed header supplies the terminator for
    // both strings.
    std::memcpy(header + 24, data.title, NAME_LENGTH - 1);
    std::memcpy(header + 56, data.comment, NAME_LENGTH - 1);
    w.write(header, HEADER_SIZE);
    if (l.banner) {
        // The reader digests banner image and palette as one run of BANNER_BYTES, so these two
        // writes must add up to that.
        w.write(data.icon.banner->getFrameImage(0), 96 * 32);
        w.write(data.icon.banner->getPaletteEntries(), PALETTE_BYTES);
    }
    if (l.iconCount > 0) {
        // The icon frames come first, then one palette shared by them all.
        for (int i = 0; i < l.iconCount; ++i) w.write(data.icon.icon->getFrameImage(i), ICON_BYTES);
        w.write(data.icon.icon->getPaletteEntries(), PALETTE_BYTES);
    }
    w.zeroFill(l.dataOffset);
    if (dataLength > 0) w.write(data.data, dataLength);
    w.zeroFill(l.idOffset);
    if (idLength > 0) w.write(data.id, idLength);
    bent::MD5Digest digest;
    // Finished before the digest itself is written, which is why that write is not digested.
    w.finishDigest(&digest);
    w.write(digest.bytes, DIGEST_BYTES, false);
    w.finish();
    return w.status();
}

Result readFileContents(CARDFileInfo* file, uint32_t fileLength, unsigned char* buffer, int length,
                        bool idOnly) {
    MCReader r(file, fileLength);
    uint8_t header[HEADER_SIZE];
    r.read(header, HEADER_SIZE);
    if (r.status() != RESULT_DONE) return r.status();
    FileHeader h;
    if (parseHeader(header, fileLength, &h) != RESULT_DONE) return RESULT_SIZE_MISMATCH;
    // Checked before the buffer is touched, so at most length bytes are written to it. The test
    // for a negative length comes first because the conversion to unsigned would hide the sign.
    if (length < 0 || (idOnly ? h.idLength : h.dataLength) != uint32_t(length))
        return RESULT_SIZE_MISMATCH;
    // The pictures are read only for the digest, which covers them too.
    if (h.banner) r.read(nullptr, BANNER_BYTES);
    if (h.iconCount > 0) r.read(nullptr, ICON_BYTES * h.iconCount + PALETTE_BYTES);
    // The sections are digested in place of a scratch copy of the one not
    // delivered.
    r.seek(h.dataOffset);
    r.read(idOnly ? nullptr : buffer, h.dataLength);
    r.seek(h.idOffset);
    r.read(idOnly ? buffer : nullptr, h.idLength);
    bent::MD5Digest computed, stored;
    r.finishDigest(&computed);
    r.read(stored.bytes, DIGEST_BYTES, false);
    // A failed read can leave the stored digest unfilled, so the status is tested before the
    // comparison. By now the buffer has been written, and only RESULT_DONE vouches for its
    // contents.
    if (r.status() != RESULT_DONE) return r.status();
    return computed == stored ? RESULT_DONE : RESULT_DIGEST_MISMATCH;
}

// Handles just the codes shared by card calls in general. A caller that needs RESULT_NO_FILE or
// RESULT_NO_SPACE has to test for those codes first, as here they become RESULT_OTHER_ERROR.
Result cardResult(int32_t r) {
    switch (r) {
        case CARD_RESULT_READY:
            return RESULT_DONE;
        case CARD_RESULT_NOCARD:
            return RESULT_NO_CARD;
        case CARD_RESULT_IOERROR:
            return RESULT_IO_ERROR;
        default:
            return RESULT_OTHER_ERROR;
    }
}

}  // namespace mc
}  // namespace mud
