/*
 * Compares MD5 and Base64 with the test vectors of their RFCs, then covers what the vectors leave
 * out: input in pieces, files, every byte value, wrapped text and malformed text. Decoding and
 * file hashing return an optional, so the tests replace a missing value with a text that cannot be
 * the right answer, and a failure shows up as a plain mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/crypto/Base64.h"
#include "engine/crypto/Md5.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CryptoTest, Md5MatchesTheRfc1321Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, hex] : vectors) {
        SCOPED_TRACE(input);
        EXPECT_EQ(kv::md5Hex(input), hex);
        // The same digest fed in uneven pieces, twice through one hasher.
        kv::Md5 hasher;
        // finish() has to leave the hasher ready for new input; otherwise the second digest would
        // cover the text twice.
        for (int round = 0; round < 2; ++round) {
            // Pieces of 7 bytes don't line up with MD5's 64-byte blocks: in the 80-byte vector the
            // piece from 63 to 69 straddles the first boundary. For the empty input update() is
            // not called at all.
            for (size_t i = 0; i < input.size(); i += 7) hasher.update(input.substr(i, 7));
            EXPECT_EQ(kv::toHex(hasher.finish()), hex);
        }
    }
    kv::Md5Digest raw = kv::md5("");
    // First and last byte of d41d...427e: the raw digest has the same byte order as its hex text.
    EXPECT_EQ(raw[0], 0xd4);
    EXPECT_EQ(raw[15], 0x7e);
    // Bytes after a NUL count.
    EXPECT_NE(kv::md5Hex(std::string("a\0b", 3)), kv::md5Hex("a"));
}

TEST(CryptoTest, Md5OfAFile) {
    kvtest::TempDir dir;
    std::string big(200000, 'x');  // several read chunks
    std::string path = dir.write("big.bin", big);
    EXPECT_EQ(kv::md5FileHex(path).value_or(""), kv::md5Hex(big));
    EXPECT_EQ(kv::md5FileHex(dir.write("empty", "")).value_or(""),
              "d41d8cd98f00b204e9800998ecf8427e");
    // A missing file gives no value, unlike an empty one, which has the digest of the empty
    // string.
    EXPECT_FALSE(kv::md5FileHex(dir.file("missing")).has_value());
}

TEST(CryptoTest, Base64MatchesTheRfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(kv::base64Encode(plain), encoded);
        EXPECT_EQ(kv::base64Decode(encoded).value_or("?"), plain);
        // Without padding find() returns npos, and substr() then keeps the whole text.
        std::string unpadded = encoded.substr(0, encoded.find('='));
        EXPECT_EQ(kv::base64Decode(unpadded).value_or("?"), plain);
    }
}

TEST(CryptoTest, Base64RoundTripsEveryByteAndToleratesLineBreaks) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // 13 leaves remainder 1 when divided by 3, so the lengths 0, 13, 26 and so on go through all
    // three padding cases. The last is 247; the full 256 bytes are covered below.
    for (size_t len = 0; len <= all.size(); len += 13) {
        std::string part = all.substr(all.size() - len);
        EXPECT_EQ(kv::base64Decode(kv::base64Encode(part)).value_or("?"), part);
    }
    // Wrapped at 76 columns with CRLF, with blanks around, as servers and mailers send it.
    std::string encoded = kv::base64Encode(all);
    std::string wrapped = "  ";
    for (size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
    wrapped += "\t\n";
    EXPECT_EQ(kv::base64Decode(wrapped).value_or("?"), all);
    // Breaks are accepted even inside the group and between the padding characters.
    EXPECT_EQ(kv::base64Decode("Zg\r\n=\n=").value_or("?"), "f");
}

TEST(CryptoTest, Base64RejectsBadText) {
    // On the unused bits: g stands for 32 and h for 33, and a single byte uses only the top two of
    // those six bits. "Zh==" would thus give the same "f" as "Zg==", and is refused. The text with
    // a NUL needs its explicit length, or it would end after "Zm".
    const std::string bad[] = {
        "Z",         // a lone trailing character
        "Zm9vY",     // the same after a full group
        "Zg=",       // partial padding
        "Zm8==",     // surplus padding
        "Zm9v====",  // padding after a full group
        "=",
        "====",
        "Zg==Zg==",  // data after padding
        "Zh==",      // unused bits set
        "Zm9=",      // unused bits set
        "Zm9-",
        "Zm9_",  // URL-safe alphabet
        "Zm9v!",
        std::string("Zm\0v", 4),
        "\xc3\xa9\xc3\xa9",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(kv::base64Decode(text).has_value());
    }
}

}  // namespace
