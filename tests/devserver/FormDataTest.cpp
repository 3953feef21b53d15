/*
 * Checks form decoding as plain string functions, against fixed cases and against the client's own
 * urlEncode, so the two sides are held to the same escaping.
 */
#include <gtest/gtest.h>

#include "devserver/FormData.h"
#include "engine/net/UrlEncode.h"

namespace {

using kv::urlEncode;
using kvdev::decodeForm;
using kvdev::Form;
using kvdev::percentDecode;

TEST(FormDataTest, PercentDecodingFollowsFormRules) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a+b", "a b"},
        {"%26%3D%2B", "&=+"},
        {"%e4%BD%a0", "\xe4\xbd\xa0"},  // either case of hex digits
        {"50%", "50%"},                 // a lone '%' stays
        {"%4", "%4"},
        {"%zz1", "%zz1"},
        {"%%41", "%A"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
    EXPECT_EQ(percentDecode("a+b", false), "a+b");
}

TEST(FormDataTest, ClientEncodingRoundTripsEveryByte) {
    std::string all;
    // Covers the zero byte too; the counter is an int because a char could not reach 256.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string encoded = urlEncode(all);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                        "0123456789-._~%"),
              std::string::npos);
    EXPECT_EQ(percentDecode(encoded), all);
    EXPECT_EQ(urlEncode("aZ09-._~"), "aZ09-._~");
}

TEST(FormDataTest, FormSplitsFieldsAndRefusesDuplicates) {
    Form form;
    // Splitting comes before decoding, so %26 stays inside the value of b. The empty piece between
    // && is skipped, and the split at the first equals sign leaves = as the value of d.
    ASSERT_TRUE(decodeForm("a=1&&b=x%26y&flag&c=&d==", form));
    EXPECT_EQ(form, (Form{{"a", "1"}, {"b", "x&y"}, {"flag", ""}, {"c", ""}, {"d", "="}}));

    // The form still holds the earlier fields, so an empty body must clear it.
    ASSERT_TRUE(decodeForm("", form));
    EXPECT_TRUE(form.empty());

    std::string error;
    EXPECT_FALSE(decodeForm("uid=1&act=x&uid=2", form, &error));
    EXPECT_EQ(error, "duplicate field uid");
    // Names are compared after decoding.
    EXPECT_FALSE(decodeForm("uid=1&u%69d=2", form, &error));
}

}  // namespace
