#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/ui/JsonLoader.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/files/FileSystem.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/Scene.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Button.h"

namespace {

// The layouts of the sample pack build, hold the widgets the screens look up and find their
// images.
class SampleLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::Director::instance().reset();
        saved_ = kv::FileSystem::instance().searchPaths();
        kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content/"});
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        loader = JsonLoader::create();
    }
    void TearDown() override {
        loader.reset();
        kv::AutoreleasePool::instance().drain();
        kv::TextureCache::instance().removeAllTextures();
        kv::FileSystem::instance().setSearchPaths(saved_);
        kv::FileSystem::instance().purgeCache();
    }
    std::vector<std::string> saved_;
    kv::RefPtr<JsonLoader> loader;
};

TEST_F(SampleLayoutsTest, EveryPreloadedLayoutBuildsWithTheNamedWidgets) {
    kv::LogCapture log;
    loader->initJsonPathVec();
    const std::vector<std::pair<std::string, std::vector<const char*>>> expected = {
        {"panel/messagebox_panel.json",
         {"Panel", "messagebox_bg_img", "messagebox_img", "ok_btn", "cancel_btn", "content_tx"}},
        {"panel/prompt.json", {"prompt_txt_tx"}},
        {"panel/mainscene_right_btn_panel.json", {"zhandou_btn", "arrow_ico"}},
        {"panel/battle_tips_panel.json",
         {"shibing_pt_tx", "shiqi_pt_tx", "shibing_exp_bar", "shiqi_exp_bar", "role_ico",
          "role_photo_ico", "role_name_tx", "skill_name_tx", "lv_tx", "soldiers_type_ico"}}};
    for (auto& [path, names] : expected) {
        const auto& list = loader->getPreloadList();
        EXPECT_NE(std::find(list.begin(), list.end(), path), list.end()) << path;
        XNode* node = loader->getXNodeFromPath(path);
        ASSERT_NE(node, nullptr) << path;
        kv::RefPtr<kv::ui::Widget> root = node->genWidget();
        ASSERT_TRUE(root) << path;
        for (const char* name : names) EXPECT_NE(root->findChildByName(name), nullptr) << name;
    }
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

TEST_F(SampleLayoutsTest, MessageBoxButtonsSitBelowTheCentreOfTheBox) {
    kv::RefPtr<kv::ui::Widget> root =
        loader->getXNodeFromPath("panel/messagebox_panel.json")->genWidget();
    kv::ui::Widget* box = root->findChildByName("messagebox_img");
    kv::ui::Widget* ok = root->findChildByName("ok_btn");
    EXPECT_EQ(box->convertToWorldSpaceAR(kv::Vec2()), kv::Vec2(480, 320));
    EXPECT_EQ(ok->convertToWorldSpaceAR(kv::Vec2()), kv::Vec2(480, 320 - 107));
    EXPECT_EQ(ok->getSize(), kv::Size(96, 40));
}

}  // namespace
