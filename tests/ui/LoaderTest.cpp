/*
 * Follows a layout from JSON text to widgets: class names compiled to codes, the node tree read
 * from the result, the widgets generated from the nodes, and the timed preloading of a list of
 * layouts. A typical test writes a layout, asks a loader for its node tree by path, generates
 * widgets and compares their properties. The loader keeps what it has read under its path, so a
 * changed file is seen only after its key is erased, and a test with several layouts gives each
 * its own name. Preload tests advance the director frame by frame, since progress arrives on timer
 * ticks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/JsonReaders.h"
#include "engine/base/Integer.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/ListView.h"
#include "engine/ui/WidgetManager.h"
#include "tests/ui/LoaderFixture.h"

namespace {

using kv::Size;
using kv::Vec2;
using kvtest::LoaderTest;
namespace ui = kv::ui;

// The root has an empty "options" object and its child has none, which are two different cases.
// With the object present, each key checked here falls back to a layout default, such as 0.5 for a
// position; without it, the child's options stay as constructed, with 0 and empty text.
TEST_F(LoaderTest, MissingKeysTakeTheLayoutDefaultsAndMissingOptionsTheConstructionValues) {
    std::string path = layout("defaults.json", R"({"classname":"Panel","options":{},
        "children":[{"classname":"Panel"}]})");
    XNode* root = loader->getXNodeFromPath(path);
    ASSERT_NE(root, nullptr);
    const XNodeOptions& o = root->getOptions();
    for (float f :
         {o.x, o.y, o.scaleX, o.scaleY, o.rotation, o.anchorPointX, o.anchorPointY, o.capInsetsX,
          o.capInsetsHeight, o.scale9Width, o.vectorY, o.width, o.areaHeight})
        EXPECT_FLOAT_EQ(f, 0.5f);
    for (int c : {o.colorR, o.colorG, o.colorB}) EXPECT_EQ(c, 255);
    for (const std::string* s :
         {&o.name, &o.text, &o.fontName, &o.stringValue, &o.startCharMap, &o.placeHolder})
        EXPECT_EQ(*s, "default");
    // Image paths do not share the "default" text of the other strings: a missing one is empty, so
    // it names no file.
    EXPECT_EQ(o.normalData, "");
    EXPECT_EQ(o.fontSize, 0);  // 0.5 cut to a whole number
    EXPECT_EQ(o.percent, 0);
    EXPECT_FALSE(o.visible);
    // The alignment carries a flag of its own, which lets a missing key be told apart from a given
    // 0.
    EXPECT_FALSE(o.hAlignment.present);
    // The background colour falls back to 0, unlike the widget colour above, which falls back to
    // 255.
    EXPECT_EQ(o.bgColorR, 0);

    const XNodeOptions& bare = root->getKids().at(0)->getOptions();
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.colorR, 0);
    EXPECT_FLOAT_EQ(bare.x, 0);

    // The defaults reach the widget unchanged. A layout therefore has to state "visible" and
    // "opacity" itself, or its widget comes out hidden and fully transparent.
    kv::RefPtr<ui::Widget> w = root->genWidget();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->getOpacity(), 0);
    EXPECT_EQ(w->getPosition(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(w->getRotation(), 0.5f);
    EXPECT_EQ(w->getColor(), kv::Color3B(255, 255, 255));
    EXPECT_EQ(w->getName(), "default");
}

TEST_F(LoaderTest, CompilingReplacesClassNamesByCodesThroughTheTree) {
    // The codes are written into compiled layouts, so they have to stay fixed. The match is exact
    // in case: "Button" gives 1 while "button" gives 0, the same code as an unknown or empty name.
    const std::vector<std::pair<std::string, int>> names = {{"Button", 1},
                                                            {"CheckBox", 2},
                                                            {"Label", 3},
                                                            {"LabelAtlas", 4},
                                                            {"LoadingBar", 5},
                                                            {"ScrollView", 6},
                                                            {"TextArea", 7},
                                                            {"TextButton", 8},
                                                            {"TextField", 9},
                                                            {"ImageView", 10},
                                                            {"Panel", 11},
                                                            {"Slider", 12},
                                                            {"ListView", 13},
                                                            {"PageView", 14},
                                                            {"LabelBMFont", 15},
                                                            {"DragPanel", 16},
                                                            {"button", 0},
                                                            {"Sprite", 0},
                                                            {"", 0}};
    for (auto& [name, code] : names) EXPECT_EQ(GetClassTypeCode(name), code) << name;

    // Covers a known class, an unknown one a level deeper, and a child with no class name at all,
    // to show that the compile step goes down through every "children" array.
    std::string path = layout("compile.json", R"({"classname":"Panel","children":[
        {"classname":"Button","children":[{"classname":"Nothing"}]}, {"options":{}}]})");
    kv::JsonDocument* doc = loader->getLayoutDictionary(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->has("classname"));
    EXPECT_EQ(doc->getInt("classtypecode1"), 11);
    kv::JsonValue button = doc->getArray("children").at(0);
    EXPECT_EQ(button.getInt("classtypecode1"), 1);
    // The fallback of -1 separates a stored 0 from a missing key: both the unknown class and the
    // absent one have the code written out as 0.
    EXPECT_EQ(button.getArray("children").at(0).getInt("classtypecode1", -1), 0);
    EXPECT_EQ(doc->getArray("children").at(1).getInt("classtypecode1", -1), 0);
    EXPECT_EQ(loader->getLayoutDictionary(path), doc);  // cached
}

TEST_F(LoaderTest, NodesThatMakeNoWidgetAreLeftOutWithTheirSubtrees) {
    // Three of the four children make no widget: an unknown class, and two classes that do have
    // codes (15 and 16) but are not generated. Buttons "a" and "b" would be valid alone, and are
    // lost only because their parents are left out.
    std::string path = layout("skip.json", R"({"classname":"Panel","options":{"name":"root"},
        "children":[
          {"classname":"Unknown","children":[{"classname":"Button","options":{"name":"a"}}]},
          {"classname":"LabelBMFont","children":[{"classname":"Button","options":{"name":"b"}}]},
          {"classname":"DragPanel","options":{"name":"c"}},
          {"classname":"Button","options":{"name":"kept"}}]})");
    kv::RefPtr<ui::Widget> root = loader->getXNodeFromPath(path)->genWidget();
    ASSERT_TRUE(root);
    auto kids = root->getWidgetChildren();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->getName(), "kept");
    EXPECT_EQ(root->findChildByName("a"), nullptr);

    // With such a class at the root there is nothing to attach children to, so the whole
    // generation gives null and callers have to check for it.
    std::string drag = layout("drag.json", R"({"classname":"DragPanel",
        "children":[{"classname":"Button"}]})");
    EXPECT_EQ(loader->getXNodeFromPath(drag)->genWidget(), nullptr);
}

// The button sizes its nine-slice only when both sizes are given; the image view always does.
TEST_F(LoaderTest, NineSliceSizeFollowsTheSetupOrderOfEachKind) {
    struct Case {
        const char* kind;
        bool scale9;
        float w, h;
        Size expected;
    };
    // The image is 80 x 40. A button given 0 x 60 keeps that image size because one side is
    // missing, while an image view takes 0 x 60 as it stands. With scale9 off the given size is
    // ignored by both kinds.
    const std::vector<Case> cases = {
        {"Button", true, 0, 60, Size(80, 40)},       {"Button", true, 120, 0, Size(80, 40)},
        {"Button", true, 120, 60, Size(120, 60)},    {"Button", false, 120, 60, Size(80, 40)},
        {"ImageView", true, 0, 60, Size(0, 60)},     {"ImageView", false, 120, 60, Size(80, 40)},
        {"TextButton", true, 120, 60, Size(120, 60)}};
    int n = 0;
    for (const Case& c : cases) {
        char tree[512];
        // Both image keys are written for each kind, so one template serves the button, which
        // reads "normalData", and the image view, which reads "fileNameData".
        std::snprintf(tree, sizeof tree,
                      R"({"classname":"%s","options":{"scale9Enable":%s,"scale9Width":%g,
                 "scale9Height":%g,"normalData":{"path":"uires/btn.png"},
                 "fileNameData":{"path":"uires/btn.png"}}})",
                      c.kind, c.scale9 ? "true" : "false", c.w, c.h);
        // The number in the name gives each case its own path; under a shared name the loader
        // would answer with the first case's cached tree.
        std::string path = layout("nine" + std::to_string(n++) + ".json", tree);
        kv::RefPtr<ui::Widget> w = loader->getXNodeFromPath(path)->genWidget();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->getSize(), c.expected)
            << c.kind << " " << c.scale9 << " " << c.w << "x" << c.h;
    }
}

TEST_F(LoaderTest, CheckBoxAndTextAreaOptions) {
    std::string path = layout("box.json", R"({"classname":"Panel","children":[
        {"classname":"CheckBox","options":{"name":"box",
          "backGroundBoxData":{"path":"uires/box.png"},
          "backGroundBoxSelectedData":{"path":"uires/box_sel.png"},
          "backGroundBoxDisabledData":{"path":"uires/box_dis.png"},
          "frontCrossData":{"path":"uires/cross.png"},
          "frontCrossDisabledData":{"path":"uires/cross_dis.png"}}},
        {"classname":"TextArea","options":{"name":"two","hAlignment":2,"vAlignment":0,
          "areaWidth":200,"areaHeight":50,"colorR":200,"colorG":100,"colorB":0,"text":"hi"}},
        {"classname":"TextArea","options":{"name":"none"}}]})");
    kv::RefPtr<ui::Widget> root = loader->getXNodeFromPath(path)->genWidget();
    auto* box = dynamic_cast<ui::CheckBox*>(root->findChildByName("box"));
    ASSERT_NE(box, nullptr);
    // The box passes through two states in turn. Selecting it switches the background to the
    // selected image; dimming it afterwards puts the disabled image over that choice, for the
    // background and the cross alike.
    box->setSelectedState(true);
    EXPECT_EQ(box->getShownBackground()->getImagePath(), "uires/box_sel.png");
    box->setBright(false);
    EXPECT_EQ(box->getShownBackground()->getImagePath(), "uires/box_dis.png");
    EXPECT_EQ(box->getShownCross()->getImagePath(), "uires/cross_dis.png");

    auto* two = dynamic_cast<ui::TextArea*>(root->findChildByName("two"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getTextHorizontalAlignment(), kv::TextHAlign::Center);  // 2 arrives as 1
    EXPECT_EQ(two->getTextVerticalAlignment(), kv::TextVAlign::Top);
    // The widget's size comes from "areaWidth" and "areaHeight", not from the length of the text.
    EXPECT_EQ(two->getSize(), Size(200, 50));
    EXPECT_EQ(two->getColor(), kv::Color3B(200, 100, 0));
    EXPECT_EQ(two->getStringValue(), "hi");
    // Without "hAlignment" the text stays at the left.
    auto* none = dynamic_cast<ui::TextArea*>(root->findChildByName("none"));
    EXPECT_EQ(none->getTextHorizontalAlignment(), kv::TextHAlign::Left);
}

TEST_F(LoaderTest, OneNodeTreePerPathAndANewWidgetTreePerGeneration) {
    std::string path = layout("same.json", R"({"classname":"Panel","options":{"name":"p"},
        "children":[{"classname":"Button","options":{"name":"ok"}}]})");
    // The node tree is shared and acts as a template: asking twice gives the same pointer. Each
    // generation from it builds new widgets down to the children, so two cards on screen can be
    // changed independently.
    XNode* first = JsonLoader::sharedLoader()->getXNodeFromPath(path);
    EXPECT_EQ(JsonLoader::sharedLoader()->getXNodeFromPath(path), first);
    kv::RefPtr<ui::Widget> a = createWidgetByName(path);
    kv::RefPtr<ui::Widget> b = createWidgetByName(path);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->findChildByName("ok"), b->findChildByName("ok"));
    EXPECT_EQ(first->getKidCount(), 1u);  // generation leaves the node tree alone
}

TEST_F(LoaderTest, EraseKeyReadsTheFileAgainAndHeldTreesStayValid) {
    std::string path = layout("edit.json", R"({"classname":"Button","options":{"name":"old"}})");
    // The reference taken here is what keeps the old tree alive once the loader has dropped it
    // further down.
    kv::RefPtr<XNode> held = loader->getXNodeFromPath(path);
    // Rewriting through layout() also purges the file system's cache, so the "old" name that
    // follows can only come from the loader's own cache.
    layout("edit.json", R"({"classname":"Button","options":{"name":"new"}})");
    EXPECT_EQ(loader->getXNodeFromPath(path)->getOptions().name, "old");  // cached
    // Erasing the key drops the compiled layout as well as the node tree; if the layout stayed,
    // the next request would be built from the old text again.
    loader->eraseKey(path);
    EXPECT_EQ(loader->cachedLayoutCount(), 0u);
    EXPECT_EQ(loader->getXNodeFromPath(path)->getOptions().name, "new");
    loader->clean();
    EXPECT_EQ(loader->cachedNodeCount(), 0u);
    // Both the erase and the clean have passed by now, yet the held tree still generates, and with
    // the content it was read with.
    kv::RefPtr<ui::Widget> w = held->genWidget();
    EXPECT_EQ(w->getName(), "old");
}

TEST_F(LoaderTest, UnreadableLayoutPrintsItsLineCachesNothingAndRecovers) {
    // A truncated document and an empty file have to end just like a missing one: a null node, one
    // printed line with the path, and no cache entry.
    dir_.write("panel/broken.json", "{\"widgetTree\": [");
    dir_.write("panel/empty.json", "");
    for (const char* path : {"panel/missing.json", "panel/broken.json", "panel/empty.json"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(loader->getXNodeFromPath(path), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("read json file[") + path + "] error!\n");
    }
    EXPECT_EQ(loader->cachedLayoutCount(), 0u);
    EXPECT_EQ(createWidgetByName("panel/missing.json"), nullptr);
    // The same path that failed above now has a file. It loads without an erase, because the
    // failure left nothing behind under that key.
    layout("missing.json", R"({"classname":"Panel"})");
    EXPECT_NE(loader->getXNodeFromPath("panel/missing.json"), nullptr);
}

TEST_F(LoaderTest, TexturesLoadFromTheResourcePathAndTheDesignSizeSwitch) {
    // The sheet is copied into the test's own folder under res/, so it can be found only if the
    // resource path is put in front of the name the layout gives: "res/" and "sheet_f2.plist".
    auto sheet = kv::FileSystem::readFile(KV_SOURCE_DIR "/tests/engine/fixtures/sheet_f2.plist");
    ASSERT_TRUE(sheet);
    dir_.write("res/sheet_f2.plist", std::string(sheet->begin(), sheet->end()));
    kvtest::writeImage(dir_.file("res/sheet.png"), 32, 32);
    auto& widgets = ui::WidgetManager::instance();
    widgets.setDefaultResourcePath("res/");
    std::string path = "panel/sheet.json";
    dir_.write(path, R"({"textures":["sheet_f2.plist"],"designWidth":480,"designHeight":320,
                         "widgetTree":{"classname":"Panel"}})");
    widgets.setFileDesignSizeEnabled(false);
    // Asking for the dictionary is enough to load the listed sheets; no node tree or widget is
    // needed for frame "0.png" to appear.
    ASSERT_NE(loader->getLayoutDictionary(path), nullptr);
    EXPECT_NE(kv::SpriteFrameCache::instance().findSpriteFrame("0.png"), nullptr);
    // With the switch off, the layout's 480 x 320 is passed over and the window size is used in
    // its place.
    EXPECT_EQ(widgets.getFileDesignSize(), kv::Director::instance().getWinSize());
    // Erasing the key makes the next request read the file again, this time with the switch on, so
    // the layout's own design size is taken.
    loader->eraseKey(path);
    widgets.setFileDesignSizeEnabled(true);
    loader->getLayoutDictionary(path);
    EXPECT_EQ(widgets.getFileDesignSize(), Size(480, 320));
    // The widget manager is shared by the process and the fixture does not set these two values
    // itself, so they are put back here for the tests that follow.
    widgets.setFileDesignSizeEnabled(false);
    widgets.setDefaultResourcePath("");
}

TEST_F(LoaderTest, FileNamesMustBeResourceNames) {
    // A refused name becomes empty text. Absolute paths, backslashes, embedded zero characters and
    // ".." as a whole path part are refused, while "a..b" is an ordinary folder name and passes.
    // The last entry is built with a length of 3 because a plain literal would end at its zero
    // character.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"uires/btn.png", "uires/btn.png"},
        {"a..b/c.png", "a..b/c.png"},
        {"", ""},
        {"/etc/passwd", ""},
        {"uires/../../x.png", ""},
        {"..", ""},
        {"a\\b.png", ""},
        {std::string("a\0b", 3), ""}};
    for (auto& [in, out] : names) EXPECT_EQ(resourceName(in), out) << in;
    std::string path = layout("abs.json", R"({"classname":"ImageView","options":{
        "fileNameData":{"path":"/dev/zero"},"fontName":"../f.ttf"}})");
    const XNodeOptions& o = loader->getXNodeFromPath(path)->getOptions();
    // The same rule applies while options are read, to fonts as well as images, so a refused name
    // never reaches the widget as written.
    EXPECT_EQ(o.fileNameData, "");
    EXPECT_EQ(o.fontName, "");
}

// A widget that clips its children to no size shows nothing of them: the log says so, once per
// list until it gets a size, and not at all for sized or non-clipping widgets.
TEST_F(LoaderTest, ZeroSizedWidgetsWithChildrenOrRowsAreReported) {
    // Capturing starts before the generation, because the first two lines are logged while the
    // widgets are being built.
    kv::LogCapture log;
    // One zero side is enough for a report: "heroes" is 0 x 300. The others mark the limits:
    // "empty" has nothing to hide, "sized" has room, and "group" is a panel, which does not clip.
    std::string path = layout("zero.json", R"({"classname":"Panel","options":{"name":"root"},
        "children":[
          {"classname":"ScrollView","options":{"name":"heroes","width":0,"height":300},
           "children":[{"classname":"Button","options":{"name":"a"}},
                       {"classname":"Button","options":{"name":"b"}}]},
          {"classname":"ScrollView","options":{"name":"empty","width":0,"height":0}},
          {"classname":"ScrollView","options":{"name":"sized","width":10,"height":10},
           "children":[{"classname":"Button"}]},
          {"classname":"Panel","options":{"name":"group","width":0,"height":0},
           "children":[{"classname":"Button"}]},
          {"classname":"ListView","options":{"name":"rows"},
           "children":[{"classname":"Button"}]}]})");
    kv::RefPtr<ui::Widget> root = loader->getXNodeFromPath(path)->genWidget();
    ASSERT_TRUE(root);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "layout: ScrollView \"heroes\" has a zero size (0 x 300) and clips its 2 "
                  "children: none of them shows (give it \"width\" and \"height\")",
                  "ListView \"rows\" has a zero size (0 x 0) and 1 rows: none of them shows "
                  "(give it a size)"}));

    // Rows pushed by a script: said once, again only after the list had a size.
    log.clear();
    auto* list = dynamic_cast<ui::ListView*>(root->findChildByName("rows"));
    ASSERT_NE(list, nullptr);
    // The list still has no size, but it was reported during generation, so a further row stays
    // silent.
    list->pushBackItem(ui::Button::create());
    EXPECT_TRUE(log.lines().empty());
    // Getting a real size makes the list ready to report again. When it shrinks to 100 x 0 it
    // holds 3 rows, one from the layout and two pushed, and that is the number in the message. The
    // push after that adds no second line.
    list->setSize(Size(100, 200));
    list->pushBackItem(ui::Button::create());
    list->setSize(Size(100, 0));
    list->pushBackItem(ui::Button::create());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "ListView \"rows\" has a zero size (100 x 0) and 3 rows: none of "
                               "them shows (give it a size)"}));
}

// A game class standing in for the root widget of a layout.
class Card : public ui::Panel {
public:
    static Card* create() { return kv::makeAutoreleased<Card>(); }
    // Set by Card's own construction, so reading 7 through the generated root shows that it really
    // is a Card.
    int own = 7;
};

TEST_F(LoaderTest, MetaGenerationMakesTheRootAnInstanceOfTheGameClass) {
    std::string path = layout("card.json", R"({"classname":"Panel","options":{"name":"card",
        "width":237,"height":122},"children":[{"classname":"ImageView","options":{"name":"ico"}}]})");
    // Only the root takes the game's class. It still receives the name and size from the layout,
    // and its children are generated as their usual kinds.
    kv::RefPtr<Card> card = loader->getXNodeFromPath(path)->genWidgetMeta<Card>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->own, 7);
    EXPECT_EQ(card->getName(), "card");
    EXPECT_EQ(card->getSize(), Size(237, 122));
    EXPECT_NE(dynamic_cast<ui::ImageView*>(card->findChildByName("ico")), nullptr);
    // A factory of the wrong kind keeps the common steps only.
    std::string button =
        layout("notpanel.json", R"({"classname":"Button","options":{"name":"b"}})");
    kv::RefPtr<Card> odd = loader->getXNodeFromPath(button)->genWidgetMeta<Card>();
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->getName(), "b");
}

// --- preload

class PreloadTest : public LoaderTest {
protected:
    // The values reported by a run, in order: the number of entries handled so far, then -1 once
    // at the end.
    std::vector<int> seen;
    void start() {
        loader->loads([this](int v) { seen.push_back(v); });
    }
};

TEST_F(PreloadTest, TwoLinesGiveThreeEntriesOnePerTick) {
    std::string a = layout("a.json", R"({"classname":"Panel"})");
    std::string b = layout("b.json", R"({"classname":"Button"})");
    // The text ends with a line break, and what follows the last break counts as an entry too, so
    // two lines give three entries. Windows line ends have to give the same names, with no
    // carriage return left on them.
    for (const char* text : {"panel/a.json\npanel/b.json\n", "panel/a.json\r\npanel/b.json\r\n"}) {
        seen.clear();
        // The cursor belongs to the loader, so the second round needs a new one to begin at the
        // first entry again.
        loader = JsonLoader::create();
        dir_.write("preloadjson.txt", text);
        kv::FileSystem::instance().purgeCache();
        start();
        EXPECT_EQ(loader->getPreLoadCount(), 3);
        EXPECT_EQ(loader->getPreloadList(), (std::vector<std::string>{a, b, ""}));
        frames(5);  // the first tick is 0.1 s away
        EXPECT_TRUE(seen.empty());
        // Eleven frames make about 0.18 s, past the tick at 0.1 s and short of the one at 0.2 s,
        // so exactly one entry has been handled.
        frames(6);
        EXPECT_EQ(seen, (std::vector<int>{1}));
        EXPECT_EQ(loader->cachedNodeCount(), 1u);
        frames(30);
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, -1}));
        // Three entries were counted but two trees are cached: the empty one moves the progress on
        // and loads nothing.
        EXPECT_EQ(loader->cachedNodeCount(), 2u);
        EXPECT_FALSE(loader->isPreloading());
    }
}

TEST_F(PreloadTest, MissingListAndUnreadableEntriesAreCountedAndARunEndsOnce) {
    start();  // no preloadjson.txt: one empty entry
    frames(30);
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));

    seen.clear();
    start();  // the cursor stays at the end: the next run finishes at its first tick
    // Ten frames are about 0.17 s, which leaves room for a single tick.
    frames(10);
    EXPECT_EQ(seen, (std::vector<int>{-1}));

    seen.clear();
    loader = JsonLoader::create();
    layout("ok.json", R"({"classname":"Panel"})");
    // There is no line break at the end this time, so the list has two entries. The unreadable one
    // prints its line and is still counted, which lets a progress bar reach its end.
    dir_.write("preloadjson.txt", "panel/gone.json\npanel/ok.json");
    kv::FileSystem::instance().purgeCache();
    testing::internal::CaptureStdout();
    start();
    frames(40);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read json file[panel/gone.json] error!\n");
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(loader->cachedNodeCount(), 1u);
}

// The loading screen's form: a target object and a member function receiving an integer object.
class Screen : public kv::Ref {
public:
    static Screen* create() { return kv::makeAutoreleased<Screen>(); }
    void onProgress(kv::Ref* value) {
        auto* n = dynamic_cast<kv::Integer*>(value);
        // 999 stands for an argument that is not an integer object, so a wrong type shows up in
        // the comparison instead of crashing.
        got.push_back(n ? n->getValue() : 999);
    }
    std::vector<int> got;
};

TEST_F(PreloadTest, TargetAndMemberCallbackAreKeptUntilTheEnd) {
    dir_.write("preloadjson.txt", "panel/x.json");
    kv::FileSystem::instance().purgeCache();
    layout("x.json", R"({"classname":"Panel"})");
    kv::RefPtr<Screen> screen = Screen::create();
    // The count is compared with its value before the call, since a newly autoreleased object may
    // still carry the pool's reference.
    const int before = screen->refCount();
    loader->loads(screen.get(), &Screen::onProgress);
    EXPECT_EQ(screen->refCount(), before + 1);  // held by the loader while it runs
    frames(30);
    EXPECT_EQ(screen->got, (std::vector<int>{1, -1}));
    // After the run only the test's own pointer is left: the loader has let its target go together
    // with the callback.
    EXPECT_EQ(screen->refCount(), 1);
}

}  // namespace
