#include <gtest/gtest.h>

#include "devserver/Config.h"
#include "devserver/Signature.h"

namespace {

TEST(SignatureTest, Md5MatchesReferenceDigests) {
    EXPECT_EQ(kvdev::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(kvdev::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(SignatureTest, SignsSaltBarsUidDashesStime) {
    // Reference values from md5sum over the literal texts.
    EXPECT_EQ(kvdev::requestSignature("S", 42, 1700000000), "c7ab4a5be6");  // S|||42---1700000000
    EXPECT_EQ(kvdev::requestSignature(kvdev::kDefaultRequestSalt, -7, 1700000123), "89a5d98798");
}

TEST(SignatureTest, DefaultSaltHasTheDeployedLength) {
    EXPECT_EQ(std::string(kvdev::kDefaultRequestSalt).size(), 53u);
}

TEST(SignatureTest, SameSecretComparesWholeTexts) {
    EXPECT_TRUE(kvdev::sameSecret("abc", "abc"));
    EXPECT_TRUE(kvdev::sameSecret("", ""));
    EXPECT_FALSE(kvdev::sameSecret("abc", "abd"));
    EXPECT_FALSE(kvdev::sameSecret("abc", "ab"));
    EXPECT_FALSE(kvdev::sameSecret("", "a"));
}

}  // namespace
