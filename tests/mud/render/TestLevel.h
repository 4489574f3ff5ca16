#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/math/RandomStream.h"
#include "elem/bent/math/Vec3f.h"
#include "reswrite/ResourceWriter.h"

// Level ("levl") bytes for the graph's tests: cells and portals only.
struct TestPortal {
    uint16_t front, back;
    std::vector<bent::Vec3f> vertices;
    uint32_t flags;
};

inline reswrite::Blob makeTestLevel(const std::vector<std::string>& cells,
                                    const std::vector<TestPortal>& portals) {
    reswrite::Blob b;
    b.putZeros(64);
    b.selfRelNull(0);
    b.set16(38, 0xFFFF);
    b.set32(40, static_cast<uint32_t>(cells.size()));
    b.set32(48, static_cast<uint32_t>(portals.size()));
    size_t cellRecords = b.putZeros(68 * cells.size());
    size_t portalRecords = b.putZeros(40 * portals.size());
    b.selfRel(44, cellRecords);
    b.selfRel(52, portalRecords);
    for (size_t i = 0; i < cells.size(); ++i) {
        size_t rec = cellRecords + 68 * i;
        b.selfRel(rec, b.putString(cells[i]));
        b.set32(rec + 4, 0x3);
        b.setF32(rec + 8, 0.5f);
    }
    b.align(4);
    for (size_t i = 0; i < portals.size(); ++i) {
        size_t rec = portalRecords + 40 * i;
        const TestPortal& p = portals[i];
        b.set16(rec, p.front);
        b.set16(rec + 2, p.back);
        b.set32(rec + 4, static_cast<uint32_t>(p.vertices.size()));
        size_t v = b.size();
        for (const bent::Vec3f& x : p.vertices) {
            b.putF32(x.x);
            b.putF32(x.y);
            b.putF32(x.z);
        }
        b.selfRel(rec + 8, v);
        b.set32(rec + 12, p.flags);
        b.setF32(rec + 16, 1.0f);
        b.setF32(rec + 32, 10.0f);
        b.setF32(rec + 36, 20.0f);
    }
    return b;
}

// A square in the plane x = at, |y|, |z| <= 5, its front towards +x.
inline std::vector<bent::Vec3f> portalSquareAt(float at) {
    return {bent::Vec3f(at, -5, -5), bent::Vec3f(at, 5, -5), bent::Vec3f(at, 5, 5),
            bent::Vec3f(at, -5, 5)};
}

// Three cells in a row along x: "west" below 0, "middle" from 0 to 10 and
// "east" beyond, joined by portals at x = 0 and x = 10; an anti-portal
// stands in the middle cell.
inline reswrite::Blob makeRowLevel() {
    return makeTestLevel({"west", "middle", "east"}, {{1, 0, portalSquareAt(0), 0},
                                                      {2, 1, portalSquareAt(10), 0},
                                                      {1, 0xFFFF, portalSquareAt(5), 0x8}});
}

// Loaded bytes, aligned as a resource file's are.
class AlignedBytes {
public:
    explicit AlignedBytes(const reswrite::Blob& b)
        : p_(static_cast<uint8_t*>(std::aligned_alloc(32, (b.size() + 31) & ~size_t{31}))),
          size_(b.size()) {
        std::memcpy(p_.get(), b.bytes.data(), b.size());
    }
    uint8_t* data() const { return p_.get(); }
    size_t size() const { return size_; }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> p_;
    size_t size_;
};

// The default random stream replaced for a scope: box trees draw their
// keys from it, so a test that fills trees leaves the stream as it was.
class ScopedRandomStream {
public:
    ScopedRandomStream() : old_(bent::setDefaultRandomStream(&own_)) {}
    ~ScopedRandomStream() { bent::setDefaultRandomStream(old_); }
    ScopedRandomStream(const ScopedRandomStream&) = delete;
    ScopedRandomStream& operator=(const ScopedRandomStream&) = delete;

private:
    bent::RandomStream own_;
    bent::RandomStream* old_;
};
