/*
 * Loads the sample layouts from JSON, builds their widget trees and checks that the names the game
 * looks up are found. The fixture points the shared file system at the sample content and gives
 * every test a new loader; tests get a node for a path from it and call genWidget for the tree.
 * File system, texture cache and autorelease pool are process-wide, so they are cleared around
 * each test and the earlier search paths are put back.
 */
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
#include "engine/ui/TextButton.h"

namespace {

// The layouts of the sample pack build, hold the widgets the screens look up and find their
// images.
class SampleLayoutsTest : public ::testing::Test {
protected:
    // The old search paths are saved before they are replaced. The file and texture caches are
    // emptied after the switch, so that nothing found under the old paths answers for the sample
    // content.
    void SetUp() override {
        kv::Director::instance().reset();
        saved_ = kv::FileSystem::instance().searchPaths();
        // The pack and the build's own root with the fonts, as the host runs them.
        kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content/", KV_BUILD_CONTENT});
        kv::FileSystem::instance().purgeCache();
        kv::TextureCache::instance().removeAllTextures();
        loader = JsonLoader::create();
    }
    void TearDown() override {
        // The loader is dropped and the pool drained before the texture cache is emptied, so that
        // what either still holds is let go first.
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
          "role_photo_ico", "role_name_tx", "skill_name_tx", "lv_tx", "soldiers_type_ico"}},
        // The widgets the sample login and city scripts look up.
        {"panel/login_panel.json",
         {"login_account_tx", "login_server_prev_btn", "login_server_next_btn",
          "login_server_name_tx", "login_server_state_tx", "login_enter_btn", "login_status_tx",
          "login_notice_btn"}},
        {"panel/city_panel.json",
         {"city_img",
          "city_bg_img",
          "sogo_icon_btn",
          "ring_icon_btn",
          "legion_btn",
          "activity_icon_btn",
          "pavilion_icon_btn",
          "mill_icon_btn",
          "heavy_icon_btn",
          "training_icon_btn",
          "smelt_btn",
          "shop_btn",
          "farm_title_bg_ico",
          "mine_title_bg_ico",
          "rank_title_bg_ico",
          "smelt_title_bg_ico",
          "tavern_title_bg_ico",
          "training_title_bg_ico",
          "tower_title_bg_ico",
          "equip_title_bg_ico",
          "legion_title_bg_ico",
          "shop_title_bg_ico",
          "town_title_bg_ico",
          "title_ico",
          "light_ico",
          "new_ico"}},
        {"panel/mainscene_top_panel.json",
         {"city_player_name_tx", "city_level_tx", "currency-frame-x13", "city_gold_tx",
          "city_food_tx", "city_cash_tx", "city_server_tx"}}};
    for (auto& [path, names] : expected) {
        // Being loadable is not enough: the path must also be in the list that initJsonPathVec
        // filled, written exactly as in the table.
        const auto& list = loader->getPreloadList();
        EXPECT_NE(std::find(list.begin(), list.end(), path), list.end()) << path;
        XNode* node = loader->getXNodeFromPath(path);
        ASSERT_NE(node, nullptr) << path;
        // The reference keeps the whole tree alive while the raw pointers from findChildByName are
        // checked. The assert below it stops the test before a null root would be dereferenced.
        kv::RefPtr<kv::ui::Widget> root = node->genWidget();
        ASSERT_TRUE(root) << path;
        for (const char* name : names) EXPECT_NE(root->findChildByName(name), nullptr) << name;
    }
    // The capture was opened before the first load, so a message logged by the loading or building
    // of any layout above fails the test and is printed.
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
}

TEST_F(SampleLayoutsTest, MessageBoxButtonsSitBelowTheCentreOfTheBox) {
    kv::RefPtr<kv::ui::Widget> root =
        loader->getXNodeFromPath("panel/messagebox_panel.json")->genWidget();
    kv::ui::Widget* box = root->findChildByName("messagebox_img");
    kv::ui::Widget* ok = root->findChildByName("ok_btn");
    // Laid out for the 1136 x 640 design size; the buttons are stretched with titles on them.
    EXPECT_EQ(box->convertToWorldSpaceAR(kv::Vec2()), kv::Vec2(568, 320));
    // The box centre is half the design size, 1136 / 2 = 568 and 640 / 2 = 320. With y growing
    // upwards, the button's anchor lies 107 lower, at y = 213.
    EXPECT_EQ(ok->convertToWorldSpaceAR(kv::Vec2()), kv::Vec2(568, 320 - 107));
    EXPECT_EQ(ok->getSize(), kv::Size(120, 46));
    // The button has to be built as the text variant; with another type the cast gives null and
    // the title could not be read.
    auto* title = dynamic_cast<kv::ui::TextButton*>(ok);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTitleText(), "OK");
}

}  // namespace
