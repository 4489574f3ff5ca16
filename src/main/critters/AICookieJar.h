#pragma once

#include <cstdint>
#include <set>

#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/StackArray.h"

namespace mud {

// Marker keywords; keyword i sets bit 1 << i ("path00".."path15" are bits
// 3..18).
enum AICookieBits : uint32_t {
    AICOOKIE_BOSS = 1u << 0,
    AICOOKIE_SPAWN = 1u << 1,
    AICOOKIE_ESCAPE = 1u << 2,
    AICOOKIE_PATH00 = 1u << 3,
};

// One AI marker: a point (a box collapsed to it, in no tree) with keyword
// bits and the id its maker chose.
class AICookie : public bent::BooLeaf {
public:
    static constexpr const char* kPrefix = "AICookie/";
    static constexpr int kPrefixLength = 9;

    AICookie(uint32_t keywordBits, int cookieId) : bits(keywordBits), id(cookieId) {}

    // Non-null and beginning with the prefix, in any case.
    static bool isCookieName(const char* name);
    void setPosition(const bent::Vec3f& p);
    bent::Vec3f getPosition() const { return box.min; }

    uint32_t bits;
    int id;
};

// The level's markers, ordered by address. The level makes the jar when
// it loads and destroys it when it unloads (`g_sim->aiCookieJar`); marker
// makers destroy their own markers first.
//
// Settled here:
// - makeCookie makes no marker (answers null) for a name that is not a
//   marker name, so a short name is never read past its end.
// - destroy deletes the markers still in the jar: a maker that outlives
//   the jar (a level graph torn down after it) must not touch them.
// - destroyCookie deletes only a marker that is in the jar.
class AICookieJar {
public:
    static constexpr int kMaxKeywordText = 259;

    static AICookieJar* make();
    // With the markers still in it; null is ignored.
    static void destroy(AICookieJar* jar);

    AICookie* makeCookie(const char* name, int id);
    void destroyCookie(AICookie* cookie);

    // Bits of a ";"-separated keyword list (cut at 259 characters); null
    // or empty gives 0, a word that is no keyword adds nothing.
    static uint32_t getCookieBits(const char* keywords);

    // Clears the array, then appends every marker whose bits equal these
    // exactly, in the set's order; answers the count.
    int findCookiesExact(uint32_t bits, bent::StackArray<AICookie*>* out) const;
    int findCookiesExact(const char* keywords, bent::StackArray<AICookie*>* out) const;

    int size() const { return static_cast<int>(cookies.size()); }

private:
    AICookieJar() = default;
    std::set<AICookie*> cookies;
};

}  // namespace mud
