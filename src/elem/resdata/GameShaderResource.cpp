/*
 * Edits, compares and checks materials and their texture slots directly in their big-endian bytes.
 * A slot's reference is an offset from its own word, so setSurface and the slot assignment work it
 * out anew for the place it is stored. The material's setters are const yet write the underlying
 * bytes. findFault reports the first bad field as text, and validate makes that fatal.
 */
#include "elem/resdata/GameShaderResource.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/resdata/MeshPrimitive.h"

namespace twig {

namespace {

bool finite(const uint8_t* p, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(bent::loadBEF32(p + 4 * i))) return false;
    return true;
}

}  // namespace

// The reach is tested before the first write, which is what leaves the slot untouched on false. An
// offset equal to kSelfRelNull is refused as well, since it would read back as no reference.
bool GameShaderTexture::setSurface(const SurfaceResource* surface) {
    if (surface != nullptr) {
        intptr_t off = reinterpret_cast<const uint8_t*>(surface) - (bytes() + 0x04);
        if (off < INT32_MIN || off > INT32_MAX || off == bent::kSelfRelNull) return false;
    }
    // Clears the by-name word, because the reference now leads to a surface header and not to a
    // string.
    bent::storeBE32(bytes(), 0);
    if (surface == nullptr)
        bent::storeBE32(bytes() + 0x04, static_cast<uint32_t>(bent::kSelfRelNull));
    else
        bent::storeSelfRel(bytes() + 0x04, surface);
    return true;
}

GameShaderTexture& GameShaderTexture::operator=(const GameShaderTexture& other) {
    if (&other == this) return *this;
    // The target is resolved before the bytes move, because the copied offset still counts from
    // the other slot's word. Copying slot 0 to slot 1 of one material moves that word 120 bytes
    // on, so an offset of 0x200 has to become 0x188.
    const void* target = other.getReference();
    std::memmove(bytes(), other.bytes(), kSize);
    if (target == nullptr) {
        bent::storeBE32(bytes() + 0x04, static_cast<uint32_t>(bent::kSelfRelNull));
        return *this;
    }
    intptr_t off = static_cast<const uint8_t*>(target) - (bytes() + 0x04);
    if (off < INT32_MIN || off > INT32_MAX || off == bent::kSelfRelNull)
        bent::die("A texture slot's copy cannot reach its surface.");
    bent::storeSelfRel(bytes() + 0x04, target);
    return *this;
}

void GameShaderResource::setAnimating(bool on) const {
    bent::storeBE32(const_cast<uint8_t*>(bytes()), on ? 1u : 0u);
}

void GameShaderResource::setFlags(uint32_t flags) const {
    // Replaces the whole word, so a caller changing one bit has to pass the other bits back in.
    bent::storeBE32(const_cast<uint8_t*>(bytes()) + 0x3C, flags);
}

void GameShaderResource::setColor(size_t at, const bent::Color3f& c) const {
    uint8_t* p = const_cast<uint8_t*>(bytes()) + at;
    bent::storeBEF32(p, c.r);
    bent::storeBEF32(p + 4, c.g);
    bent::storeBEF32(p + 8, c.b);
}

// Compares stored bytes, so references count by their relative offsets and not by their targets.
// The count itself lies within the first 96 bytes, so materials with different counts are never
// equal. Two textures compare 96 + 120 * 2 = 336 bytes.
bool GameShaderResource::isEqual(const GameShaderResource& other) const {
    int n = getTextureCount();
    if (n < 0 || n > kMaxTextures) n = kMaxTextures;
    return std::memcmp(bytes(), other.bytes(), kSlotOffset + kSlotSize * n) == 0;
}

bool GameShaderResource::isKnownBlend(int blend) {
    return (blend >= 0 && blend <= 6) || blend == 10 || blend == kFollowAlpha;
}

const char* GameShaderResource::findFault(const void* data, size_t size) {
    // Once this passes, all fixed offsets below are in range: four slots end at 96 + 4 * 120 =
    // 576.
    if (data == nullptr || size < kSize) return "shorter than a material";
    const GameShaderResource* r = static_cast<const GameShaderResource*>(data);
    const uint8_t* b = r->bytes();
    // Kinds without a setup of their own draw as textured; negative ones
    // are no kind at all.
    if (r->getKind() < 0) return "negative material kind";
    int af = r->getAlphaFunc();
    if (!((af >= 0 && af <= 8) || af == kFollowAlpha)) return "unknown alpha function";
    int blend = r->getBlend();
    if (!isKnownBlend(blend)) return "unknown blend mode";
    // The projector kind draws its blend word as a blend mode itself.
    if (r->getKind() == KIND_PROJECTOR && blend == kFollowAlpha)
        return "a projector cannot follow the material's alpha";
    // The twelve floats from 0x08 are the four colours, three floats each.
    if (!finite(b + 0x08, 12) || !finite(b + 0x40, 1) || !finite(b + 0x48, 1))
        return "colour, opacity or alpha reference not finite";
    float glow = r->getGlowIntensity();
    // Written as a negated comparison so that NaN fails too; the second test catches infinity.
    if (!(glow >= 0.0f) || !std::isfinite(glow)) return "glow intensity negative or not finite";
    int tc = r->getTextureCount();
    if (tc < 0 || tc > kMaxTextures) return "texture count outside 0..4";
    // Slot 0 is read by some kinds even without textures.
    for (int i = 0; i < (tc > 0 ? tc : 1); ++i) {
        const GameShaderTexture& t = r->getTexture(i);
        const uint8_t* s = t.bytes();
        if (!finite(s + 0x08, 2) || !finite(s + 0x18, 6) || !finite(s + 0x38, 16))
            return "texture slot value not finite";
        int uv = t.getUVSource();
        if (uv < 0 || uv >= GameShaderTexture::kUVSourceCount) return "unknown UV source";
        if (t.isByName()) {
            const char* name = static_cast<const char*>(t.getReference());
            if (name == nullptr) return "texture named by no name";
            if (!inside(name, 1, data, size)) return "texture name outside the material";
            // The search for the terminator is limited to the bytes left: a name at 600 in a
            // resource of 640 gets 40.
            size_t room = size - static_cast<size_t>(name - static_cast<const char*>(data));
            if (std::memchr(name, 0, room) == nullptr) return "texture name not terminated";
        }
    }
    // Relies on slot 0 having been checked above even when the texture count is 0.
    if (r->getKind() == KIND_WATER) {
        float s = r->getSlotScale(0);
        if (s == 0.0f || !std::isfinite(s)) return "water wavelength 0 or not finite";
        if (!std::isfinite(r->getTexture(0).getOffsetU()) ||
            !std::isfinite(r->getTexture(0).getOffsetV()) ||
            !std::isfinite(r->getTexture(0).getRotation()))
            return "water wave not finite";
    }
    return nullptr;
}

// Returns only when findFault has nothing to report.
void GameShaderResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad material: %s.", why);
}

}  // namespace twig
