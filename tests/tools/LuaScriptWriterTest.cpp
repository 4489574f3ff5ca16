/*
 * Builds Lua script records in memory, plain and packed, and reads them back through the resource
 * class. A record is an 8-byte header followed by its data; packed data has 8 bytes of its own
 * before a zlib stream. Spoiled records must be reported by the fault check.
 */
#include "reswrite/LuaScriptWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "elem/resdata/LuaScriptResource.h"

namespace {

using twig::LuaScriptResource;

TEST(LuaScriptWriterTest, RecordsPointAtTheirDataPlainOrPacked) {
    // The long run of dashes makes the text shrink well, so the packed form is smaller even with
    // its extra header.
    const std::string chunk = "x = 1\n" + std::string(300, '-') + "\n";
    for (bool packed : {false, true}) {
        reswrite::Blob b = reswrite::makeLuaScript(chunk, packed);
        const LuaScriptResource* r = LuaScriptResource::at(b.bytes.data());
        ASSERT_EQ(LuaScriptResource::findFault(b.bytes.data(), b.size()), nullptr);
        EXPECT_EQ(r->getLength() + 8u, b.size());
        EXPECT_EQ(r->getData(), reinterpret_cast<const char*>(b.bytes.data()) + 8);
        EXPECT_EQ(LuaScriptResource::isPacked(r->getData(), r->getLength()), packed);
        if (!packed) {
            EXPECT_EQ(std::string(r->getData(), r->getLength()), chunk);
            continue;
        }
        ASSERT_EQ(LuaScriptResource::getUnpackedLength(r->getData()), chunk.size());
        EXPECT_LT(r->getLength(), chunk.size());
        std::vector<Bytef> out(chunk.size());
        // Holds the buffer's capacity going in and the number of bytes written coming out.
        uLongf n = static_cast<uLongf>(out.size());
        ASSERT_EQ(uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(r->getData() + 8),
                             r->getLength() - 8),
                  Z_OK);
        EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(n)), chunk);
    }
}

TEST(LuaScriptWriterTest, RecordFaults) {
    reswrite::Blob b = reswrite::makeLuaScript("x = 1", false);
    // Seven bytes cannot hold the 8-byte header.
    EXPECT_NE(LuaScriptResource::findFault(b.bytes.data(), 7), nullptr);
    // One byte short: 12 given, where the header and the 5 characters need 13.
    EXPECT_NE(LuaScriptResource::findFault(b.bytes.data(), b.size() - 1), nullptr);
    b.set32(4, 0xFFFFFFF0u);  // an offset that wraps
    EXPECT_NE(LuaScriptResource::findFault(b.bytes.data(), b.size()), nullptr);
    // The offset counts from its own field at byte 4, so reaching data at byte 8 takes a 4.
    b.set32(4, 0);  // data over the offset field itself
    EXPECT_NE(LuaScriptResource::findFault(b.bytes.data(), b.size()), nullptr);
}

}  // namespace
