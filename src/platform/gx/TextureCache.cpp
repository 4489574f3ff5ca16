/*
 * Turns the textures bound to the maps into decoded 32-bit texels and hands them to the rasteriser
 * as TexUnits. Loading a map or palette only records it and marks maps dirty; the next texUnit
 * call refreshes the unit, finding its texels in the cache or decoding them from main memory.
 * Units point straight into cache entries, so dropping an entry needs the rasteriser to be idle
 * and the units using it to be marked dirty. The state is shared and has no lock.
 */
#include "platform/gx/TextureCache.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gx/Raster.h"
#include "platform/gx/TextureFormat.h"
#include "platform/gx/TextureUnit.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace gx {

namespace {

constexpr int kMaxLevels = 11;
// Beyond this many decoded bytes the whole cache is dropped and rebuilt.
constexpr size_t kCacheLimit = size_t(512) << 20;
// Entries not used over this many GXInvalidateTexAll calls (a render
// target makes four) are dropped, so freed textures do not pile up.
constexpr uint32_t kUnusedInvalidations = 256;

// Eight 32-bit fields leave no padding, which both the byte comparison and the hash depend on. A
// new field must keep that true and be added to the word count in KeyHash.
struct Key {
    uint32_t image, format, width, height, levels, tlutSlot, tlutFormat, tlutGen;
    bool operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        uint32_t w[8];
        std::memcpy(w, &k, sizeof w);
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 8; ++i) h = (h ^ w[i]) * 1099511628211ull;
        // Folds the upper half in, so that it still counts where size_t has 32 bits.
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

struct Entry {
    std::vector<uint32_t> texels;
    size_t offset[kMaxLevels];
    int width[kMaxLevels], height[kMaxLevels];
    int numLevels;
    uint32_t image, bytes;  // the memory it was decoded from
    // That memory as it was decoded, and the GXInvalidateTexAll it was last
    // found unchanged after: the texels outlive an invalidation (render
    // targets make several a frame) while the memory stays the same.
    std::vector<uint8_t> source;
    uint32_t checkedAt;
};

// Bumped whenever a map's unit is worked out again.
uint32_t s_unitGeneration = 1;
uint64_t s_decodes = 0;

struct MapState {
    GXTexObj obj;
    bool loaded;
    bool dirty;
    TexUnit unit;
};

// gen is 0 until the slot is first loaded, then a number no other load has received, so a key made
// with an older palette cannot match.
struct TlutSlot {
    uint32_t format;
    uint32_t gen;
};

struct State {
    MapState maps[GX_MAX_TEXMAP];
    uint8_t tlut[kTlutMemoryEntries * 2];
    TlutSlot slots[20];
    uint32_t genCounter;
    uint32_t invalidations;
    size_t decodedBytes;
    std::unordered_map<Key, Entry, KeyHash> cache;
};

State& state() {
    static State* s = [] {
        State* n = new State();
        std::memset(n->maps, 0, sizeof n->maps);
        return n;
    }();
    return *s;
}

// Offsets count 16-bit entries, not bytes: sixteen slots of 256 come first, then the larger ones
// of 1024. Slot 3 starts at 768 and slot 17 at 5120.
int slotOffset(uint32_t name) {
    return name < 16 ? static_cast<int>(name) * 256 : 4096 + (static_cast<int>(name) - 16) * 1024;
}
int slotEntries(uint32_t name) { return name < 16 ? 256 : 1024; }

void markAllDirty(State& s) {
    for (MapState& m : s.maps) m.dirty = true;
}

void clearCache(State& s) {
    s.cache.clear();
    s.decodedBytes = 0;
    markAllDirty(s);
}

size_t entryBytes(const Entry& e) { return e.texels.size() * sizeof(uint32_t) + e.source.size(); }

// The result stays valid until its entry is dropped: the map's nodes do not move when other
// entries are added.
const Entry* decode(State& s, const Key& key, uint32_t tlutName) {
    auto it = s.cache.find(key);
    if (it != s.cache.end()) {
        Entry& e = it->second;
        // Already compared since the last invalidation, so memory is not read again. Writes made
        // without an invalidation go unnoticed until one comes.
        if (e.checkedAt == s.invalidations) return &e;
        const void* now = reinterpret_cast<const void*>(static_cast<uintptr_t>(e.image));
        if (std::memcmp(e.source.data(), now, e.bytes) == 0) {
            e.checkedAt = s.invalidations;
            return &e;
        }
        // Written since it was decoded: decode again (no work in flight may
        // still read the old texels).
        rasterFinish();
        // No refreshed unit still points here: the invalidation that made the entry stale marked
        // every map dirty, and a refresh with this key would have updated checkedAt.
        s.decodedBytes -= entryBytes(e);
        s.cache.erase(it);
    }
    // Checked before the new texture is counted, so the total can pass the limit by one texture.
    // Clearing also marks the map now being refreshed dirty, so its next use refreshes it again
    // and finds the new entry.
    if (s.decodedBytes > kCacheLimit) {
        rasterFinish();
        clearCache(s);
    }
    Entry e;
    e.numLevels = static_cast<int>(key.levels);
    e.image = key.image;
    size_t texels = 0;
    uint32_t bytes = 0;
    int w = static_cast<int>(key.width), h = static_cast<int>(key.height);
    for (int k = 0; k < e.numLevels; ++k) {
        e.width[k] = w;
        e.height[k] = h;
        e.offset[k] = texels;
        texels += static_cast<size_t>(w) * static_cast<size_t>(h);
        bytes += texLevelBytes(w, h, key.format);
        // Sides halve separately and stop at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1. The
        // levels lie one after another both in memory and in texels.
        w = w > 1 ? w >> 1 : 1;
        h = h > 1 ? h >> 1 : 1;
    }
    e.bytes = bytes;
    e.texels.resize(texels);
    e.checkedAt = s.invalidations;

    std::vector<uint8_t> palette;
    if (texIsIndexed(key.format)) {
        // The whole index range reads on through TLUT memory, wrapping.
        int n = key.format == GX_TF_C4 ? 16 : key.format == GX_TF_C8 ? 256 : 16384;
        palette.resize(static_cast<size_t>(n) * 2);
        int base = slotOffset(tlutName);
        for (int i = 0; i < n; ++i) {
            int at = (base + i) % kTlutMemoryEntries;
            palette[2 * i] = s.tlut[2 * at];
            palette[2 * i + 1] = s.tlut[2 * at + 1];
        }
    }
    const uint8_t* src = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(key.image));
    // Kept as the reference for later comparisons; it covers all levels read, so a change in any
    // of them causes a new decode.
    e.source.assign(src, src + bytes);
    for (int k = 0; k < e.numLevels; ++k) {
        decodeTexels(src, e.width[k], e.height[k], key.format, palette.data(), key.tlutFormat,
                     e.texels.data() + e.offset[k]);
        src += texLevelBytes(e.width[k], e.height[k], key.format);
    }
    s.decodedBytes += entryBytes(e);
    ++s_decodes;
    return &s.cache.emplace(key, std::move(e)).first->second;
}

void refresh(State& s, MapState& m) {
    m.dirty = false;
    ++s_unitGeneration;
    TexUnit& u = m.unit;
    const GXTexObj& o = m.obj;
    // Clears valid and the level pointers, so each early return below leaves a unit that is not
    // sampled but still carries its wrap and filter settings.
    std::memset(&u, 0, sizeof u);
    u.wrapS = o.wrapS;
    u.wrapT = o.wrapT;
    u.minFilter = o.minFilter;
    u.magFilter = o.magFilter;
    u.minLod = o.minLod;
    u.maxLod = o.maxLod;
    u.lodBias = o.lodBias;
    if (!m.loaded || o.image == 0 || o.width == 0 || o.height == 0) return;
    uint32_t format = texSamplingFormat(o.format);
    if (texTile(format).width == 0) return;
    // The min filter and the maximum LOD say which levels are read, not the
    // mipmap flag (that only chose the object's defaults).
    int levels = 1;
    if (o.minFilter >= GX_NEAR_MIP_NEAR && o.minFilter <= GX_LIN_MIP_LIN) {
        // Rounds the maximum LOD up, then counts level 0: 2.0 gives 3 levels and 2.5 gives 4. A
        // negative LOD can bring this to 0 or less, hence the lower bound below.
        int want = static_cast<int>(o.maxLod + 0.999f) + 1;
        int full = texFullLevels(o.width, o.height);
        levels = want < full ? want : full;
        if (levels > kMaxLevels) levels = kMaxLevels;
        if (levels < 1) levels = 1;
    }
    uint32_t bytes =
        GXGetTexBufferSize(o.width, o.height, format, levels > 1, static_cast<uint8_t>(levels - 1));
    if (!texInMainMemory(o.image, bytes)) {
        // The map is no longer dirty at this point, so the report appears once per refresh and not
        // for each query.
        OSReport("GX: texture at 0x%08x (%u bytes) lies outside main memory; not sampled\n",
                 o.image, bytes);
        return;
    }
    Key key{o.image, format, o.width, o.height, static_cast<uint32_t>(levels), 0, 0, 0};
    uint32_t tlutName = o.tlut < 20 ? o.tlut : 0;
    // Other formats leave the palette fields 0, so loading a palette does not make them decode
    // again.
    if (texIsIndexed(format)) {
        key.tlutSlot = tlutName;
        key.tlutFormat = s.slots[tlutName].format;
        key.tlutGen = s.slots[tlutName].gen;
    }
    const Entry* e = decode(s, key, tlutName);
    u.valid = true;
    u.numLevels = e->numLevels;
    for (int k = 0; k < e->numLevels; ++k) {
        u.levels[k] = TexLevel{e->texels.data() + e->offset[k], e->width[k], e->height[k]};
    }
}

}  // namespace

bool texInMainMemory(uint32_t address, uint32_t bytes) {
    OSGetArenaLo();  // maps main memory if nothing has yet
    // Worked out in 64 bits so that address + bytes cannot wrap past 4 GB and seem to lie inside.
    // A texture may end exactly at the end of memory.
    uint64_t lo = OS_ARENA_BASE, hi = lo + host::arenaSize();
    return address >= lo && static_cast<uint64_t>(address) + bytes <= hi;
}

void TextureCache::reset() {
    State& s = state();
    clearCache(s);
    // This also wipes the dirty marks just set. An all-zero unit is already what an unloaded map
    // refreshes to, but the generation has to be raised by hand.
    std::memset(s.maps, 0, sizeof s.maps);
    ++s_unitGeneration;
    std::memset(s.tlut, 0, sizeof s.tlut);
    std::memset(s.slots, 0, sizeof s.slots);
}

// The object is copied, so later changes to the caller's object have no effect until it is loaded
// again.
void TextureCache::loadMap(uint32_t map, const GXTexObj& obj) {
    if (map >= GX_MAX_TEXMAP) return;
    MapState& m = state().maps[map];
    m.obj = obj;
    m.loaded = true;
    m.dirty = true;
}

void TextureCache::loadTlut(uint32_t name, const void* entries, uint32_t format, uint32_t count) {
    if (name >= 20) return;
    State& s = state();
    uint32_t cap = static_cast<uint32_t>(slotEntries(name));
    if (count > cap) count = cap;
    uint8_t* dst = s.tlut + 2 * slotOffset(name);
    TlutSlot& slot = s.slots[name];
    // Reloading the same palette keeps its generation, and with it the textures decoded through
    // it. The test for 0 makes the first load count even if its bytes match the cleared memory.
    if (slot.format == format && slot.gen != 0 && std::memcmp(dst, entries, count * 2) == 0) return;
    std::memcpy(dst, entries, count * 2);
    slot.format = format;
    slot.gen = ++s.genCounter;
    markAllDirty(s);
}

void TextureCache::invalidateAll() {
    rasterFinish();
    State& s = state();
    // Entries are kept, to be compared with their memory on next use.
    ++s.invalidations;
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        // checkedAt tells the last use, since every invalidation forces a used entry to be checked
        // again. An entry last checked at 10 survives invalidation 266 and goes at 267. The
        // unsigned difference also holds when the counter wraps.
        if (s.invalidations - it->second.checkedAt > kUnusedInvalidations) {
            s.decodedBytes -= entryBytes(it->second);
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
    markAllDirty(s);
}

void TextureCache::invalidateRange(uint32_t start, uint32_t bytes) {
    rasterFinish();
    State& s = state();
    uint64_t end = static_cast<uint64_t>(start) + bytes;
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        const Entry& e = it->second;
        // Both ranges exclude their end, so a write that stops exactly where a texture begins does
        // not touch it. Overlapped entries are dropped at once, without comparing their memory.
        if (e.image < end && start < static_cast<uint64_t>(e.image) + e.bytes) {
            s.decodedBytes -= entryBytes(e);
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
    markAllDirty(s);
}

size_t TextureCache::decodedTextures() { return state().cache.size(); }

uint64_t TextureCache::decodes() { return s_decodes; }

// The number rises when a unit is refreshed, not when its map is loaded or invalidated. Ask
// texUnit for the maps in use before comparing it.
uint32_t texUnitGeneration() { return s_unitGeneration; }

// The reference stays good, but its contents change at the next refresh of that map. A map number
// out of range gets a shared unit that is not valid.
const TexUnit& texUnit(int map) {
    static const TexUnit none{};
    if (map < 0 || map >= static_cast<int>(GX_MAX_TEXMAP)) return none;
    State& s = state();
    MapState& m = s.maps[map];
    if (m.dirty) refresh(s, m);
    return m.unit;
}

void invalidateTexMemory(const void* start, uint32_t bytes) {
    uintptr_t a = reinterpret_cast<uintptr_t>(start);
    // Texture addresses have 32 bits, so memory above 4 GB cannot back a cached entry.
    if (a > 0xFFFFFFFFu) return;
    TextureCache::invalidateRange(static_cast<uint32_t>(a), bytes);
}

}  // namespace gx
