/*
 * Pins the request signature to fixed reference values, so that a change in the signed text, its
 * separators or the default salt is noticed, and checks how secrets are compared. The functions
 * are called directly, without a server.
 */
#include <gtest/gtest.h>

#include "devserver/Config.h"
#include "devserver/Signature.h"

namespace {

TEST(SignatureTest, SignsSaltBarsUidDashesStime) {
    // Reference values from md5sum over the literal texts.
    EXPECT_EQ(kvdev::requestSignature("S", 42, 1700000000), "c7ab4a5be6");  // S|||42---1700000000
    EXPECT_EQ(kvdev::requestSignature(kvdev::defaultRequestSalt(), -7, 1700000123), "89a5d98798");
}

TEST(SignatureTest, DefaultSaltHasTheDeployedLength) {
    EXPECT_EQ(kvdev::defaultRequestSalt().size(), 53u);
    EXPECT_EQ(kvdev::Config().salt, kvdev::defaultRequestSalt());
}

TEST(SignatureTest, SameSecretComparesWholeTexts) {
    EXPECT_TRUE(kvdev::sameSecret("abc", "abc"));
    EXPECT_TRUE(kvdev::sameSecret("", ""));
    EXPECT_FALSE(kvdev::sameSecret("abc", "abd"));
    // A shared beginning is not enough.
    EXPECT_FALSE(kvdev::sameSecret("abc", "ab"));
    EXPECT_FALSE(kvdev::sameSecret("", "a"));
}

}  // namespace
