/*
 * Checks a skin header and the data it points to, and returns a text for the first fault found or
 * null when there is none. It works from the outside in: the header, the vertex count and the
 * arrays, then the group tables, the groups of each form, and last the display list. The order
 * matters, because later steps read through ranges that earlier ones have shown to be inside, and
 * compare against the vertex count and output size taken from the header.
 */
#include "elem/resdata/SkHeader.h"

#include "elem/resdata/MeshPrimitive.h"

namespace twig {

namespace {

constexpr uint32_t kMaxGroups = 150;

// Expects the low three bits already cleared, as the caller's mask with 0xF8 does. A code not
// listed, such as 0x80, is refused.
bool knownGxPrimitive(unsigned cmd) {
    switch (cmd) {
        case 0xB8:
        case 0xA8:
        case 0xB0:
        case 0x90:
        case 0x98:
        case 0xA0:
            return true;
        default:
            return false;
    }
}

}  // namespace

const char* SkHeader::findFault(const void* header, const void* base, size_t size,
                                int paletteEntries) {
    if (!inside(header, kSize, base, size)) return "skin header outside the resource";
    const SkHeader* h = static_cast<const SkHeader*>(header);
    uint32_t n = h->getVertexCount();
    if (n == 0 || n > kMaxPrimitiveVertices) return "skinned vertex count out of range";
    // The smaller limit holds for all three group forms. With a palette of 0 entries, any group
    // fails on its bone index.
    int bones = paletteEntries < kMaxBones ? paletteEntries : kMaxBones;
    uint64_t outBytes = uint64_t(n) * kSkinVertexBytes;
    const uint8_t* src = h->getSourceVertices();
    // Only the start is tested here, with length 0; each group's own vertex range is tested
    // further down.
    if (!inside(src, 0, base, size)) return "skinned source vertices outside the resource";
    if (!inside(h->getTexCoords(), uint64_t(n) * kTexCoordBytes, base, size))
        return "skinned coordinates outside the resource";
    if (h->getOneBoneCount() > kMaxGroups || h->getTwoBoneCount() > kMaxGroups ||
        h->getAccCount() > kMaxGroups)
        return "more than 150 groups of one form";
    // The table's pointer is looked at only when its count is nonzero, so a form without groups
    // may hold any pointer. The same goes for the other two forms.
    if (h->getOneBoneCount() &&
        !inside(h->getOneBoneGroups(), uint64_t(kOneBoneRecord) * h->getOneBoneCount(), base, size))
        return "one-bone groups outside the resource";
    if (h->getTwoBoneCount() &&
        !inside(h->getTwoBoneGroups(), uint64_t(kTwoBoneRecord) * h->getTwoBoneCount(), base, size))
        return "two-bone groups outside the resource";
    if (h->getAccCount() &&
        !inside(h->getAccGroups(), uint64_t(kAccRecord) * h->getAccCount(), base, size))
        return "accumulated groups outside the resource";

    // Shared by the one-bone and two-bone groups, whose vertices begin first bytes into a block.
    auto checkBlockGroup = [&](const uint8_t* block, unsigned first,
                               unsigned count) -> const char* {
        if (count == 0) return "skin group without vertices";
        if (first >= 32) return "skin group start outside its block";
        // The bytes ahead of the first vertex count against the buffer too: a group starting at
        // byte 24 has 24 bytes less room than one starting at 0.
        if (first + uint64_t(count) * kSkinVertexBytes > kGroupBufferBytes)
            return "skin group larger than a kernel buffer";
        // Tested before the addition, since a null block plus an offset would no longer compare as
        // null.
        if (block == nullptr) return "skin group vertices outside the resource";
        const uint8_t* s = block + first;
        if (!inside(s, uint64_t(count) * kSkinVertexBytes, base, size))
            return "skin group vertices outside the resource";
        // The group must start a whole number of vertices after src. Testing s < src first keeps
        // the difference from being negative in the remainder.
        if (s < src || (s - src) % kSkinVertexBytes != 0)
            return "skin group vertices not in the source vertices";
        // The distance from src also serves as the group's output position, so its end is held to
        // the output size; ending exactly there passes.
        if (uint64_t(s - src) + uint64_t(count) * kSkinVertexBytes > outBytes)
            return "skin group output past the skinned vertices";
        return nullptr;
    };
    for (uint32_t g = 0; g < h->getOneBoneCount(); ++g) {
        OneBone r = h->oneBone(g);
        if (r.bone() >= unsigned(bones)) return "skin bone index past the palette";
        if (const char* f = checkBlockGroup(r.block(), r.firstOffset(), r.count())) return f;
    }
    for (uint32_t g = 0; g < h->getTwoBoneCount(); ++g) {
        TwoBone r = h->twoBone(g);
        if (r.boneA() >= unsigned(bones) || r.boneB() >= unsigned(bones))
            return "skin bone index past the palette";
        // Runs before the weights test, so the count used there is already known to be nonzero and
        // to fit the buffer.
        if (const char* f = checkBlockGroup(r.block(), r.firstOffset(), r.count())) return f;
        if (!inside(r.weights(), uint64_t(r.count()) * 2, base, size))
            return "skin weights outside the resource";
    }
    // The offset matters only when there are accumulated groups. One equal to the output size
    // still passes.
    if (h->getAccCount() != 0 && h->getAccOffset() > outBytes)
        return "accumulation offset past the skinned vertices";
    for (uint32_t g = 0; g < h->getAccCount(); ++g) {
        Acc r = h->acc(g);
        if (r.bone() >= unsigned(bones)) return "skin bone index past the palette";
        uint32_t c = r.count();
        if (c == 0) return "skin group without vertices";
        // Two limits apply, one for the vertex bytes and one for the list of 16-bit output
        // indices, two bytes per vertex.
        if (uint64_t(c) * kSkinVertexBytes > kGroupBufferBytes || c * 2 > kAccListBytes)
            return "skin group larger than a kernel buffer";
        if (!inside(r.source(), uint64_t(c) * kSkinVertexBytes, base, size))
            return "skin group vertices outside the resource";
        if (!inside(r.indices(), uint64_t(c) * 2, base, size) ||
            !inside(r.weights(), c, base, size))
            return "skin weights outside the resource";
        // These groups name an output vertex for each source vertex, so every index is tested on
        // its own. Repeated indices are accepted.
        for (uint32_t v = 0; v < c; ++v) {
            uint32_t out = bent::loadBE16(r.indices() + 2 * v);
            if (out >= n) return "accumulated output index past the vertex count";
        }
    }

    const uint8_t* l = h->getDisplayList();
    uint32_t lb = h->getDisplayListSize();
    if (!inside(l, lb, base, size)) return "skinned display list outside the resource";
    // The length test comes first because the next reads need four bytes. Byte 0 must be zero and
    // byte 1 holds the command with 1 in its low three bits: 0x99 passes as 0x98 plus 1, while
    // 0x98 alone fails.
    if (lb < 4 || l[0] != 0 || !knownGxPrimitive(l[1] & 0xF8) || (l[1] & 7) != 1)
        return "skinned display list without its one command";
    uint32_t lv = bent::loadBE16(l + 2);
    if (lv == 0 || 4 + uint64_t(lv) * kListTupleBytes > lb)
        return "skinned display-list vertices overrun the list";
    // Bytes after the last vertex may only be zero padding.
    for (uint32_t at = 4 + lv * kListTupleBytes; at < lb; ++at)
        if (l[at] != 0) return "skinned display list holds more than one command";
    // Four 16-bit indices are read per vertex, starting at byte 4, and each must be below n. With
    // lv = 3 that is 12 indices in bytes 4 to 27.
    for (uint32_t i = 0; i < lv * 4; ++i)
        if (bent::loadBE16(l + 4 + 2 * i) >= n)
            return "skinned display-list index past the vertices";
    return nullptr;
}

}  // namespace twig
