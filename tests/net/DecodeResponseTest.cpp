/*
 * Checks how CMessageMgr turns the body of an answer into a JSON object. A body is either the
 * object itself or a wrapper whose "resp" text holds the object, deflated by zlib and then base64
 * encoded. The helpers build such wrappers and objects of an exact size, so that the inflate limit
 * can be met to the byte. Whatever cannot be decoded has to come out as {"code":1}, so callers get
 * an object in either case. The log tells a failed unpacking apart from content that is merely not
 * a JSON object.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "Classes/net/CMessageMgr.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/crypto/Base64.h"
#include "engine/log/LogCapture.h"

namespace {

std::string deflate(const std::string& data) {
    // The size goes in as the worst case for this input and comes back as the length really
    // written, hence the resize below. A check that returns early would not compile in a function
    // with a return value, so EXPECT is used.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(data.data()), data.size(), 6),
              Z_OK);
    out.resize(size);
    return out;
}

std::string packed(const std::string& json) {
    // Base64 text has neither quotes nor backslashes, so it can stand in the JSON without
    // escaping.
    return R"({"resp":")" + kv::base64Encode(deflate(json)) + R"("})";
}

// A JSON object of exactly `size` bytes.
std::string objectOfSize(size_t size) {
    // The frame {"a":""} takes 8 bytes and the rest is filling. A size below 8 would wrap around.
    return R"({"a":")" + std::string(size - 8, 'a') + R"("})";
}

class DecodeResponseTest : public ::testing::Test {
protected:
    void SetUp() override { mgr_ = CMessageMgr::GetNewInst(false); }
    void TearDown() override {
        mgr_.reset();
        kv::AutoreleasePool::instance().drain();
    }
    kv::RefPtr<CMessageMgr> mgr_;
    kv::LogCapture log_;
};

TEST_F(DecodeResponseTest, PlainAndPackedAnswers) {
    // Raw literals leave escapes as they are, so the three bytes of the UTF-8 character sit in an
    // ordinary literal between them.
    const std::string json = R"({"code":0,"mines":[{"id":1,"owner":")"
                             "\xE6\x9B\xB9"
                             R"("}],"n":3})";
    for (const std::string& body : {json, packed(json)}) {
        auto doc = mgr_->decodeResponse(body);
        ASSERT_TRUE(doc->isObject());
        EXPECT_EQ(doc->toString(), json);
        EXPECT_FALSE(doc->has("resp"));
    }
    EXPECT_FALSE(log_.contains("Uncompress failed."));
}

TEST_F(DecodeResponseTest, WhatDoesNotDecodeBecomesCodeOne) {
    std::string stream = deflate(objectOfSize(100));
    struct Case {
        const char* name;
        std::string body;
        // True where "resp" is present but cannot be unpacked. An empty or non-JSON payload
        // unpacks well and fails only afterwards, so it logs nothing.
        bool uncompressFailed;
    } cases[] = {
        {"not JSON", "<html>502</html>", false},
        {"empty body", "", false},
        {"JSON but not an object", "[1,2]", false},
        {"resp not base64", R"({"resp":"@@@"})", true},
        {"resp not a string", R"({"resp":17})", true},
        {"resp not zlib", R"({"resp":")" + kv::base64Encode("plain bytes") + R"("})", true},
        {"resp cut short",
         R"({"resp":")" + kv::base64Encode(stream.substr(0, stream.size() / 2)) + R"("})", true},
        {"payload over 2 MiB", packed(objectOfSize(CMessageMgr::kInflateBufferSize + 1)), true},
        {"payload empty", packed(""), false},
        {"payload not JSON", packed("{code:0}"), false},
    };
    for (const Case& c : cases) {
        log_.clear();
        auto doc = mgr_->decodeResponse(c.body);
        ASSERT_TRUE(doc && doc->isObject()) << c.name;
        EXPECT_EQ(doc->toString(), R"({"code":1})") << c.name;
        EXPECT_EQ(log_.contains("Uncompress failed."), c.uncompressFailed) << c.name;
    }
}

TEST_F(DecodeResponseTest, PayloadFillingTheWholeBufferStillFits) {
    // The limit is inclusive: one byte more is the "over 2 MiB" case above.
    std::string json = objectOfSize(CMessageMgr::kInflateBufferSize);
    auto doc = mgr_->decodeResponse(packed(json));
    EXPECT_EQ(doc->getString("a").size(), CMessageMgr::kInflateBufferSize - 8);
}

}  // namespace
