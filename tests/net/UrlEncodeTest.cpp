/*
 * Pins the exact text produced by percent-encoding, form-body building and the shortening of URLs
 * for the log, mostly through tables of input and expected output.
 */
#include <gtest/gtest.h>

#include "engine/net/UrlEncode.h"

namespace {

// The case with a zero byte passes its length 3, since a plain literal would end after "a".
TEST(UrlEncodeTest, KeepsOnlyUnreservedBytes) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"k=v&x=y", "k%3Dv%26x%3Dy"},
        {"{\"id\":1}", "%7B%22id%22%3A1%7D"},
        {"/?#[]@!$'()*,;%", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%25"},
        {"\r\n", "%0D%0A"},
        {std::string("a\0b", 3), "a%00b"},
        {"\xE5\x90\x95\xE5\xB8\x83", "%E5%90%95%E5%B8%83"},  // UTF-8 bytes, upper-case hex
        {"\xFF", "%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::urlEncode(c.in), c.out) << c.in;
}

// An empty value keeps its equals sign, so {"e", ""} ends the body as "e=".
TEST(UrlEncodeTest, FormBodyEncodesKeysAndValuesInOrder) {
    EXPECT_EQ(kv::buildFormBody({}), "");
    EXPECT_EQ(kv::buildFormBody({{"act", "login"}, {"args", "{\"a\":1}"}, {"e", ""}}),
              "act=login&args=%7B%22a%22%3A1%7D&e=");
    // Player text cannot smuggle in a field of its own.
    EXPECT_EQ(kv::buildFormBody({{"name", "x&uid=1"}}), "name=x%26uid%3D1");
}

// An @ ends credentials only before the path: "u@h" becomes "h", but "/a@b" stays. CR and LF are
// encoded while the space is kept, so one URL cannot fill two log lines.
TEST(UrlEncodeTest, LoggedUrlsLoseCredentialsAndQueries) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"http://h/p", "http://h/p"},
        {"https://h:8080/list?uid=1&token=secret", "https://h:8080/list"},
        {"http://user:pw@h/p#frag", "http://h/p"},
        {"http://h/a@b?x=1", "http://h/a@b"},
        {"http://u@h", "http://h"},
        {"http://h/a\r\nforged line", "http://h/a%0D%0Aforged line"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::urlForLog(c.in), c.out) << c.in;
}

}  // namespace
