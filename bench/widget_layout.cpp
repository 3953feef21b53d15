// Generating a 200-widget panel from the cached node tree, against reading the layout's JSON
// text, compiling it and building the node tree for every generation (what a panel would cost
// without the layout cache).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/XNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"
#include "engine/texture/Png.h"

namespace {

// The options a layout editor writes for every node, plus the kind's own.
std::string common(const std::string& name, int i) {
    // Returns bare members without braces or a trailing comma, so whatever is appended must start
    // with a comma. Positions cycle with i: for 23, x is 10 + 2 * 30 = 70, y is 5 + 3 * 20 = 65
    // and ZOrder is 2. The name is inserted unescaped, so it must not hold quotes or backslashes.
    return "\"name\":\"" + name + "\",\"tag\":" + std::to_string(i) +
           ",\"actiontag\":" + std::to_string(1000 + i) +
           ",\"touchAble\":true,\"x\":" + std::to_string(10 + i % 7 * 30) +
           ",\"y\":" + std::to_string(5 + i % 5 * 20) +
           ",\"scaleX\":1,\"scaleY\":1,\"rotation\":0,\"visible\":true,\"ZOrder\":" +
           std::to_string(i % 3) +
           ",\"opacity\":255,\"colorR\":255,\"colorG\":240,\"colorB\":200,\"anchorPointX\":0.5,"
           "\"anchorPointY\":0.5,\"flipX\":false,\"flipY\":false,\"ignoreSize\":true,"
           "\"sizePercentX\":0,\"sizePercentY\":0,\"positionType\":0,\"useMergedTexture\":false";
}

std::string image(const char* key, const char* path) {
    // Starts with a comma, so it can only follow other members, such as the result of common().
    return std::string(",\"") + key + "\":{\"path\":\"" + path +
           "\",\"plistFile\":\"\",\"resourceType\":0}";
}

std::string node(const char* kind, const std::string& options,
                 const std::vector<std::string>& children = {}) {
    std::string s = "{\"classname\":\"" + std::string(kind) + "\",\"options\":{" + options + "}";
    // A leaf gets no "children" key at all, rather than an empty array.
    if (!children.empty()) {
        s += ",\"children\":[";
        for (size_t i = 0; i < children.size(); ++i) s += (i ? "," : "") + children[i];
        s += "]";
    }
    return s + "}";
}

// A full-screen panel of 20 cards, each a panel with nine widgets: 201 widgets in all.
std::string makeLayout() {
    std::vector<std::string> cards;
    for (int c = 0; c < 20; ++c) {
        // Card c uses the numbers b to b + 9: b for its panel and the others for its nine widgets,
        // so card 19 has 190 to 199. The root also uses 0, so tag 0 occurs twice. Adding a widget
        // to a card breaks this numbering and the checks for 201 below.
        int b = c * 10;
        std::vector<std::string> kids = {
            node("ImageView", common("bg_img", b + 1) + image("fileNameData", "uires/card.png") +
                                  ",\"scale9Enable\":true,\"scale9Width\":237,\"scale9Height\":122,"
                                  "\"capInsetsX\":10,\"capInsetsY\":10,\"capInsetsWidth\":20,"
                                  "\"capInsetsHeight\":20"),
            node("Button", common("get_btn", b + 2) + image("normalData", "uires/btn.png") +
                               image("pressedData", "uires/btn_p.png") +
                               image("disabledData", "uires/btn_d.png") +
                               ",\"scale9Enable\":false,\"text\":\"\""),
            node("Label", common("name_tx", b + 3) +
                              ",\"text\":\"Zhao Yun\",\"fontSize\":22,\"fontName\":\"\","
                              "\"touchSacleEnable\":false"),
            node("Label",
                 common("num_tx", b + 4) + ",\"text\":\"12345\",\"fontSize\":18,\"fontName\":\"\""),
            node("TextArea", common("desc_tx", b + 5) +
                                 ",\"text\":\"A hero of the realm.\",\"fontSize\":16,"
                                 "\"fontName\":\"\",\"areaWidth\":180,\"areaHeight\":40,"
                                 "\"hAlignment\":0,\"vAlignment\":1"),
            node("LoadingBar", common("exp_bar", b + 6) + image("textureData", "uires/bar.png") +
                                   ",\"direction\":0,\"percent\":40"),
            node("CheckBox", common("pick_cb", b + 7) +
                                 image("backGroundBoxData", "uires/box.png") +
                                 image("backGroundBoxSelectedData", "uires/box_s.png") +
                                 image("frontCrossData", "uires/cross.png") +
                                 image("backGroundBoxDisabledData", "uires/box.png") +
                                 image("frontCrossDisabledData", "uires/cross.png")),
            node("LabelAtlas", common("zhan_num_tx", b + 8) +
                                   image("charMapFileData", "uires/digits.png") +
                                   ",\"stringValue\":\"9527\",\"itemWidth\":11,"
                                   "\"itemHeight\":20,\"startCharMap\":\"0\""),
            node("TextButton", common("go_btn", b + 9) + image("normalData", "uires/btn.png") +
                                   ",\"scale9Enable\":true,\"scale9Width\":100,"
                                   "\"scale9Height\":40,\"text\":\"Go\",\"fontSize\":20,"
                                   "\"fontName\":\"\""),
        };
        // As b is a multiple of 10, every card lands at y 5, and only x varies: card 1 gets 10 + 3
        // * 30 = 100. The cards therefore overlap, and the layout is not meant to be looked at.
        cards.push_back(node("Panel",
                             common("card_" + std::to_string(c), b) +
                                 ",\"width\":237,\"height\":122,\"colorType\":0,"
                                 "\"bgColorOpacity\":0,\"backGroundScale9Enable\":false,"
                                 "\"clipAble\":false",
                             kids));
    }
    std::string root = node("Panel",
                            common("root", 0) +
                                ",\"width\":960,\"height\":640,\"colorType\":1,"
                                "\"bgColorR\":0,\"bgColorG\":0,\"bgColorB\":0,"
                                "\"bgColorOpacity\":128",
                            cards);
    return "{\"textures\":[],\"designWidth\":960,\"designHeight\":640,\"version\":\"1.0\","
           "\"widgetTree\":" +
           root + "}";
}

// The images of the layout, in a folder on the file search.
struct Resources {
    Resources() {
        // The trailing slash is needed because the paths below are made by plain concatenation.
        dir = (std::filesystem::temp_directory_path() / "kv-bench-layout").string() + "/";
        std::filesystem::create_directories(dir + "uires");
        std::vector<unsigned char> px(64 * 64 * 4, 200);
        // These nine names cover every image path in makeLayout, so a new path there needs an
        // entry here. All files hold the same 64x64 pixels, since only their presence and size
        // matter to the layout.
        for (const char* name :
             {"card", "btn", "btn_p", "btn_d", "bar", "box", "box_s", "cross", "digits"})
            kv::writePng(dir + "uires/" + name + ".png", px.data(), 64, 64);
        kv::FileSystem::instance().setSearchPaths({dir});
        kv::setLogEcho(false);
    }
    ~Resources() {
        // The overload with an error code reports a failed removal without throwing, which would
        // end the program if it escaped a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

const std::string& layoutText() {
    // Made before the text and kept until the program exits. Every benchmark gets its text through
    // this function, so the images and the search path are in place before any node tree is built.
    static Resources resources;
    static const std::string text = makeLayout();
    return text;
}

// What a generated tree looks like, widget by widget in tree order (kind, name, tag, size,
// position, colour shown, child count), so both ways of making it can be compared.
void describe(kv::ui::Widget* w, std::string& out) {
    const kv::Size& s = w->getSize();
    const kv::Color3B& c = w->getDisplayedColor();
    char line[256];
    // A line has to fit in 255 characters: a longer one is cut, loses its newline and makes
    // countLines come up short. Sizes and positions are compared to two decimals only.
    std::snprintf(line, sizeof line, "%s %s %d %.2fx%.2f @%.2f,%.2f #%d,%d,%d/%d [%zu]\n",
                  w->scriptTypeName(), w->getName().c_str(), w->getTag(), s.width, s.height,
                  w->getPositionX(), w->getPositionY(), c.r, c.g, c.b, w->getDisplayedOpacity(),
                  w->getChildrenCount());
    out += line;
    for (kv::ui::Widget* child : w->getWidgetChildren()) describe(child, out);
}

std::string describe(kv::ui::Widget* w) {
    std::string out;
    // A null widget gives an empty text, which has 0 lines and so fails the checks for 201.
    if (w) describe(w, out);
    return out;
}

size_t countLines(const std::string& s) {
    return size_t(std::count(s.begin(), s.end(), '\n'));
}

XNode* build(const std::string& text) {
    // The document is freed on return, so the nodes must not refer to it afterwards. Compiling
    // works on the document itself and has to come before create, which reads the result.
    std::unique_ptr<kv::JsonDocument> tree = parseLayoutText(text);
    compileWidgetTree(*tree);
    return XNode::create(*tree);
}

// The tree made from the text each time, described: what the cached nodes must also give.
const std::string& expectedTree() {
    static const std::string tree = [] {
        kv::RefPtr<XNode> node = build(layoutText());
        kv::RefPtr<kv::ui::Widget> w = node->genWidget();
        std::string d = describe(w.get());
        // Both references are dropped before the drain, so nothing here still holds the trees when
        // the pool lets go of its own.
        w.reset();
        node.reset();
        kv::AutoreleasePool::instance().drain();
        return d;
    }();
    return tree;
}

void BM_GenerateFromCachedNodes(benchmark::State& state) {
    kv::RefPtr<XNode> node = build(layoutText());
    // Clears what building the nodes left in the pool, so the first timed drain does not pay for
    // it. The RefPtr keeps the node alive through this.
    kv::AutoreleasePool::instance().drain();
    // An error set before the loop makes it run no iterations, but the code after the loop still
    // runs.
    if (node->countNodes() != 201) state.SkipWithError("the layout does not have 201 nodes");
    std::string last;
    bool described = false;
    for (auto _ : state) {
        kv::RefPtr<kv::ui::Widget> w = node->genWidget();
        benchmark::DoNotOptimize(w.get());
        if (!described) {  // checked once, outside the timing
            state.PauseTiming();
            last = describe(w.get());
            described = true;
            state.ResumeTiming();
        }
        // Destroying the widgets is timed too, so the figure is generation plus teardown. Draining
        // in every iteration also keeps the pool from growing with the iteration count.
        w.reset();
        kv::AutoreleasePool::instance().drain();
    }
    // Done after the loop because the first call of expectedTree builds a whole tree itself. The
    // line count is checked as well, since two equally empty or incomplete trees would compare
    // equal.
    if (countLines(last) != 201 || last != expectedTree())
        state.SkipWithError("the cached nodes gave another widget tree");
    state.counters["widgets"] = double(countLines(last));
}
BENCHMARK(BM_GenerateFromCachedNodes)->Unit(benchmark::kMicrosecond);

void BM_ParseBuildAndGenerateEachTime(benchmark::State& state) {
    const std::string& text = layoutText();
    // Calling this here also builds the reference tree before the timer starts.
    if (countLines(expectedTree()) != 201) state.SkipWithError("the layout gave no 201 widgets");
    for (auto _ : state) {
        // The text is already in memory, so reading a layout file from disk is not part of the
        // figure.
        kv::RefPtr<XNode> node = build(text);
        kv::RefPtr<kv::ui::Widget> w = node->genWidget();
        benchmark::DoNotOptimize(w.get());
        w.reset();
        node.reset();
        kv::AutoreleasePool::instance().drain();
    }
    // The size of one layout text, not a rate.
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ParseBuildAndGenerateEachTime)->Unit(benchmark::kMicrosecond);

// The part the cache saves: the JSON text to a node tree.
void BM_ParseAndBuildOnly(benchmark::State& state) {
    const std::string& text = layoutText();
    for (auto _ : state) {
        // The same steps as above without genWidget. Freeing the nodes is still timed, so the
        // difference between the two figures is roughly the cost of making and destroying the
        // widgets.
        kv::RefPtr<XNode> node = build(text);
        benchmark::DoNotOptimize(node.get());
        node.reset();
        kv::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_ParseAndBuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
