// Script glue of the application: an image swapped for a text input box in its place, and a
// file read for scripts with every byte.
#include <gtest/gtest.h>

#include "Classes/app/UISvr.h"
#include "Classes/app/base/FileUtil.h"
#include "Classes/app/bindings/GameBindings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/script/ScriptHost.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextField.h"
#include "tests/support/ScriptEval.h"
#include "tests/support/TempDir.h"

namespace {

TEST(UISvrTest, AnImageGivesItsPlaceToATextBox) {
    kv::ui::Panel* parent = kv::ui::Panel::create();
    parent->retain();
    kv::ui::ImageView* image = kv::ui::ImageView::create();
    image->setName("name_bg");
    image->setPosition(kv::Vec2(10, 20));
    image->setScale9Enabled(true);  // keeps the size it is given without a texture
    image->setSize(kv::Size(100, 30));
    image->setAnchorPoint(kv::Vec2(0, 1));
    parent->addChild(image, 3);

    EXPECT_EQ(UISvr::replaceUIImageViewByCCEditBox(nullptr), nullptr);
    kv::ui::TextField* box = UISvr::replaceUIImageViewByCCEditBox(image);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), parent);
    EXPECT_EQ(parent->getChildByName("name_bg"), box);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(box->getPosition().y, 20);
    EXPECT_EQ(box->getSize().width, 100);
    EXPECT_EQ(box->getAnchorPoint().y, 1);
    EXPECT_EQ(box->getWidgetZOrder(), 3);
    // An image without a parent has no place to give.
    EXPECT_EQ(UISvr::replaceUIImageViewByCCEditBox(kv::ui::ImageView::create()), nullptr);
    parent->release();
    kv::AutoreleasePool::instance().drain();  // the end of the frame
}

TEST(UISvrTest, ScriptsReadFilesWithEveryByte) {
    kvtest::TempDir dir;
    dir.write("data/blob.bin", std::string("ab\0cd", 5));
    kv::FileSystem& files = kv::FileSystem::instance();
    const std::vector<std::string> saved = files.searchPaths();
    files.setSearchPaths({dir.path()});
    files.purgeCache();
    kv::ScriptHost& host = kv::ScriptHost::instance();
    host.reset();
    ASSERT_TRUE(openGameBindings());
    EXPECT_EQ(kvtest::evalProtected("#CFileUtil:GetFileData('data/blob.bin')"), "5");
    EXPECT_EQ(kvtest::evalProtected("#CFileUtil:GetFileByName('data/blob.bin')"), "2");
    EXPECT_EQ(kvtest::evalProtected("CFileUtil:GetFileData('data/none.bin')"), "");
    host.reset();
    files.setSearchPaths(saved);
    files.purgeCache();
}

}  // namespace
