/*
 * Keeps the level's AI markers in one set and finds them by keyword. A marker name is checked for
 * its prefix, the rest is turned into a bit mask, and the searches compare whole masks, so a
 * marker with one extra keyword does not match. The jar owns its markers from makeCookie until
 * destroyCookie or destroy deletes them.
 */
#include "main/critters/AICookieJar.h"

#include <strings.h>

#include <cstring>

namespace mud {

namespace {

// The order is part of the contract: an entry's index is its bit number, so a new word goes at the
// end and must stay below index 32.
const char* const kKeywords[] = {
    "boss",   "spawn",  "escape", "path00", "path01", "path02", "path03",
    "path04", "path05", "path06", "path07", "path08", "path09", "path10",
    "path11", "path12", "path13", "path14", "path15",
};

}  // namespace

bool AICookie::isCookieName(const char* name) {
    return name != nullptr && strncasecmp(name, kPrefix, kPrefixLength) == 0;
}

void AICookie::setPosition(const bent::Vec3f& p) {
    bent::BoundingBox b;
    b.min = p;
    b.max = p;
    setBooBounds(b);
}

AICookieJar* AICookieJar::make() { return new AICookieJar(); }

void AICookieJar::destroy(AICookieJar* jar) {
    if (jar == nullptr) return;
    for (AICookie* c : jar->cookies) delete c;
    delete jar;
}

AICookie* AICookieJar::makeCookie(const char* name, int id) {
    if (!AICookie::isCookieName(name)) return nullptr;
    // The prefix check above makes this offset valid; a name that is just the prefix gives an
    // empty list and bits 0.
    AICookie* c = new AICookie(getCookieBits(name + AICookie::kPrefixLength), id);
    cookies.insert(c);
    return c;
}

void AICookieJar::destroyCookie(AICookie* cookie) {
    if (cookie != nullptr && cookies.erase(cookie) != 0) delete cookie;
}

uint32_t AICookieJar::getCookieBits(const char* keywords) {
    if (keywords == nullptr || keywords[0] == '\0') return 0;
    char text[kMaxKeywordText + 1];
    // strtok_r writes into its input, so the words are split in a local copy.
    std::strncpy(text, keywords, kMaxKeywordText);
    text[kMaxKeywordText] = '\0';
    uint32_t bits = 0;
    char* rest = nullptr;
    for (char* word = strtok_r(text, ";", &rest); word != nullptr;
         word = strtok_r(nullptr, ";", &rest)) {
        for (unsigned i = 0; i < sizeof kKeywords / sizeof kKeywords[0]; ++i) {
            // For example "boss;path02" sets bits 0 and 5, which is 33.
            if (strcasecmp(word, kKeywords[i]) == 0) bits |= 1u << i;
        }
    }
    return bits;
}

int AICookieJar::findCookiesExact(uint32_t bits, bent::StackArray<AICookie*>* out) const {
    out->clear();
    for (AICookie* c : cookies) {
        if (c->bits == bits) out->append(c);
    }
    return static_cast<int>(out->size());
}

int AICookieJar::findCookiesExact(const char* keywords, bent::StackArray<AICookie*>* out) const {
    return findCookiesExact(getCookieBits(keywords), out);
}

}  // namespace mud
