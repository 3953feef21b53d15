/*
 * Checks the XXTEA functions against one published result, which ties them to the common format,
 * and by decrypting what they encrypted themselves. encrypt returns bytes, while decrypt returns a
 * result that must be tested before use, since it is empty for input it rejects. Data goes in as
 * pointer and size, the key as a string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Xxtea.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string hex(const std::vector<uint8_t>& v) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : v) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Published vector of the common XXTEA-with-length format (key "1234567890", zero padded);
// the expected bytes are the hex form of its base64 text
// "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=".
TEST(XxteaTest, MatchesTheKnownVector) {
    auto plain = bytes(
        "Hello World! \xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\xAD\xE5\x9B\xBD"
        "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3\xEF\xBC\x81");
    auto enc = kv::Xxtea::encrypt(plain.data(), plain.size(), "1234567890");
    EXPECT_EQ(hex(enc),
              "0f8b74ad55d40e5ddb9d6744461a8998521a9df9ffeb3031018f630fa9fd31231036"
              "80fc4ce4b8ac71dc1ae1");
    auto dec = kv::Xxtea::decrypt(enc.data(), enc.size(), "1234567890");
    ASSERT_TRUE(dec);
    EXPECT_EQ(*dec, plain);
}

TEST(XxteaTest, RoundTripsEverySizeAroundWordBoundaries) {
    for (size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 13u, 1000u, 4099u}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = static_cast<uint8_t>(i * 37 + 11);
        auto enc = kv::Xxtea::encrypt(plain.data(), plain.size(), "Qv7kTm");
        // The data is rounded up to whole 4-byte words and one word is added for the length: 5
        // bytes give (2 + 1) * 4 = 12.
        EXPECT_EQ(enc.size(), ((n + 3) / 4 + 1) * 4);
        auto dec = kv::Xxtea::decrypt(enc.data(), enc.size(), "Qv7kTm");
        ASSERT_TRUE(dec);
        EXPECT_EQ(*dec, plain);
    }
}

TEST(XxteaTest, KeyIsZeroPaddedAndCutAtSixteenBytes) {
    auto plain = bytes("some script text");
    auto a = kv::Xxtea::encrypt(plain.data(), plain.size(), std::string("Qv7kTm"));
    // The explicit length 8 keeps the two zero bytes in the key; without it the string would end
    // at the first of them.
    auto b = kv::Xxtea::encrypt(plain.data(), plain.size(), std::string("Qv7kTm\0\0", 8));
    EXPECT_EQ(a, b);
    auto c = kv::Xxtea::encrypt(plain.data(), plain.size(), "0123456789abcdefIGNORED");
    auto d = kv::Xxtea::encrypt(plain.data(), plain.size(), "0123456789abcdef");
    EXPECT_EQ(c, d);
    EXPECT_NE(a, d);
}

TEST(XxteaTest, RejectsWrongKeysAndMalformedInput) {
    auto plain = bytes("return { answer = 42 }");
    auto enc = kv::Xxtea::encrypt(plain.data(), plain.size(), "Qv7kTm");
    // The key differs in its last letter alone.
    EXPECT_FALSE(kv::Xxtea::decrypt(enc.data(), enc.size(), "Qv7kTn"));
    EXPECT_FALSE(kv::Xxtea::decrypt(enc.data(), enc.size() - 1, "Qv7kTm"));  // not whole words
    EXPECT_FALSE(kv::Xxtea::decrypt(enc.data(), 4, "Qv7kTm"));               // one word
    EXPECT_FALSE(kv::Xxtea::decrypt(enc.data(), 0, "Qv7kTm"));
    // Empty input gives empty output, not a lone length word.
    EXPECT_TRUE(kv::Xxtea::encrypt(plain.data(), 0, "Qv7kTm").empty());
}

}  // namespace
