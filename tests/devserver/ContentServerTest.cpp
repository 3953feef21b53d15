// The development content server: the published layout, the served paths and the version
// block it hands out in the server list.
#include <gtest/gtest.h>

#include "devserver/DevServer.h"
#include "engine/crypto/Md5.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/LogCapture.h"
#include "tests/devserver/DevClient.h"
#include "tests/support/TempDir.h"

namespace {

// Follows two small files from the source folder through publishing and into the running server,
// then reads them back over HTTP as a game client would.
TEST(ContentServer, PublishesByHashAndHandsTheVersionBlockToTheServerList) {
    kv::LogCapture log;
    kvtest::TempDir dir;
    dir.write("src/a.lua", "print(1)");
    dir.write("src/ui/b.json", "{}");
    kvdev::ContentPublisher publisher;
    ASSERT_TRUE(publisher.addFolder(dir.file("src")));
    EXPECT_FALSE(publisher.addFile("../x", "no"));
    kvdev::PublishOptions options;
    options.dateVersion = 4;
    kvdev::PublishedContent published;
    ASSERT_TRUE(publisher.publish(dir.file("out"), options, &published));
    // Each file has one line with its path, the MD5 of its content and its size in bytes: 8 for
    // "print(1)" and 2 for "{}".
    const std::string table =
        "a.lua\t" + kv::md5Hex("print(1)") + "\t8\n" + "ui/b.json\t" + kv::md5Hex("{}") + "\t2\n";
    EXPECT_EQ(published.hashTable, table);
    // The version derives from the table's hash, so changed content gives a new version without a
    // counter.
    EXPECT_EQ(published.version, "v" + kv::md5Hex(table).substr(0, 8));

    kvdev::Config config;
    config.signWord = "abcde";
    kvdev::DevServer server(config);
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.versionData(), "");
    server.content().serve(published);
    kvtest::DevClient client(server.port(), config.salt);

    // The signature is the MD5 of the channel "c" followed by the sign word "abcde".
    auto list =
        client.http().Get("/serverlist?uid=u&token=t&channel=c&sign=" + kv::md5Hex("cabcde"));
    ASSERT_TRUE(list);
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(list->body);
    // The version block is JSON text held in a string of the outer JSON, so it takes a second
    // parse.
    kv::JsonDocument version = kv::JsonDocument::parseQuiet(doc.getString("version"));
    EXPECT_EQ(version.getString("version"), published.version);
    EXPECT_EQ(version.getString("cdn"), server.contentUrl());
    EXPECT_EQ(version.getInt("date_version"), 4);
    EXPECT_EQ(version.getString("basever"), "1.0.00");

    auto hash = client.http().Get("/content/resfolder/4/versionhash.txt");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->body, kv::md5Hex(table));
    // Files are requested by content hash, not by name, in the folder numbered by date_version.
    auto body = client.http().Get("/content/resfolder/4/res/" + kv::md5Hex("{}"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->body, "{}");
    // Parent steps, plain or percent-encoded, a doubled slash and a bare folder must all answer
    // 404.
    for (const char* path : {"/content/resfolder/4/../../../src/a.lua",
                             "/content/resfolder/4/%2e%2e/4/versionhash.txt", "/content//etc",
                             "/content/resfolder/4/res"}) {
        auto refused = client.http().Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
    }
}

}  // namespace
