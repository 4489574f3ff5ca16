/*
 * Compares MD5 digests, printed as hex, with known results, both for one calcMD5() call and for
 * the same text fed to an MD5Context in pieces. A context goes through init(), update() calls and
 * finish(), which also wipes it, so it needs init() again before reuse.
 */
#include "elem/bent/data/MD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace bent {
namespace {

std::string hex(const MD5Digest& d) {
    // 32 digits and a terminator; each snprintf writes two digits and a terminator that the next
    // one overwrites.
    char s[33];
    for (int i = 0; i < 16; ++i) std::snprintf(s + 2 * i, 3, "%02x", d.bytes[i]);
    return s;
}

MD5Digest chunked(const std::string& text, size_t piece) {
    MD5Context ctx;
    ctx.init();
    // Empty text makes no update() call at all, so finish() directly after init() must work too.
    for (size_t at = 0; at < text.size(); at += piece) {
        size_t n = std::min(piece, text.size() - at);
        ctx.update(text.data() + at, static_cast<int>(n));
    }
    MD5Digest d;
    ctx.finish(&d);
    return d;
}

TEST(MD5Test, Rfc1321SuiteInAnyChunking) {
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases) {
        MD5Digest d;
        calcMD5(c.text.data(), static_cast<int>(c.text.size()), &d);
        EXPECT_EQ(hex(d), c.digest) << c.text.substr(0, 20);
        // The sizes surround the edges of the 64-byte block: 55 bytes are the most that still fit
        // in one block with the padding byte and the 8-byte length.
        for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 997u}) {
            // Spares the million-byte text up to a million tiny updates.
            if (c.text.size() > 100000 && piece < 55) continue;
            EXPECT_EQ(hex(chunked(c.text, piece)), c.digest) << "piece " << piece;
        }
    }
}

TEST(MD5Test, FinishClearsTheContext) {
    MD5Context ctx;
    ctx.init();
    ctx.update("abc", 3);
    MD5Digest d;
    ctx.finish(&d);
    // The comparison covers the whole object, so finish() must leave no byte of state behind.
    unsigned char zeros[sizeof ctx] = {};
    EXPECT_EQ(std::memcmp(&ctx, zeros, sizeof ctx), 0);
    ctx.init();
    ctx.update("abc", 3);
    MD5Digest again;
    ctx.finish(&again);
    EXPECT_EQ(d, again);
}

TEST(MD5Test, DigestOrdering) {
    MD5Digest a{}, b{};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    b.bytes[15] = 1;
    a.bytes[3] = 0x80;  // unsigned: 0x80 > 0x00, and it differs first
    EXPECT_TRUE(b < a);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a != b);
}

}  // namespace
}  // namespace bent
