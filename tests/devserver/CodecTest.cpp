/*
 * Round-trips answer JSON through the server's codec and checks that broken, oversized or wrongly
 * shaped input is reported as false.
 */
#include <gtest/gtest.h>

#include "devserver/Codec.h"

namespace {

TEST(CodecTest, InflateRefusesBrokenAndOversizedStreams) {
    std::string json = "{\"code\":0,\"text\":\"" + std::string(5000, 'x') + "\"}";
    std::string packed, out;
    ASSERT_TRUE(kvdev::zlibCompress(json, packed));
    EXPECT_TRUE(kvdev::zlibInflate(packed, out, json.size()));
    EXPECT_EQ(out, json);
    // The limit is inclusive: the exact size passes above, and one byte less must fail rather than
    // cut the output.
    EXPECT_FALSE(kvdev::zlibInflate(packed, out, json.size() - 1));
    EXPECT_FALSE(kvdev::zlibInflate(packed.substr(0, packed.size() / 2), out, 1 << 20));
    EXPECT_FALSE(kvdev::zlibInflate("not zlib", out, 1 << 20));
}

TEST(CodecTest, DecodeAnswerReadsPlainAndCompressedAlike) {
    std::string json = "{\"code\":3,\"desc\":\"\xe4\xbd\xa0\"}";
    std::string plain, packed;
    EXPECT_TRUE(kvdev::decodeAnswer(json, plain));
    EXPECT_TRUE(kvdev::decodeAnswer(kvdev::compressAnswer(json), packed));
    EXPECT_EQ(plain, json);
    EXPECT_EQ(packed, json);
    // Invalid base64, a "resp" that is not a string, and a document that is not an object are each
    // refused.
    EXPECT_FALSE(kvdev::decodeAnswer("{\"resp\":\"!!\"}", packed));
    EXPECT_FALSE(kvdev::decodeAnswer("{\"resp\":5}", packed));
    EXPECT_FALSE(kvdev::decodeAnswer("[1]", packed));
}

}  // namespace
