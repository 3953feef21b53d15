/*
 * Checks the path of a text from UTF-8 bytes to a picture: decoding into characters, layout into
 * lines and placed glyphs, measuring without a full layout, drawing into pixels, and the Label
 * node that does these steps on demand. The layout tests share two helpers and use the font that
 * the cache falls back to, so they compare relations between sizes and avoid fixed pixel values.
 * The node tests change a label and read it again, to catch a layout or texture that was not
 * renewed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/files/FileSystem.h"
#include "engine/label/Font.h"
#include "engine/label/Label.h"
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/NodeVisitor.h"
#include "tests/engine/DrainingTest.h"
#include "tests/support/TempDir.h"

namespace {

// Asks for a path that has no font, so the cache hands out its fallback face. The tests depend on
// nothing being found under that name.
std::shared_ptr<kv::Font> dejavu() {
    return kv::FontCache::instance().font("font/none.ttf");
}

// Lays out a text at size 20. A width or height of 0 means no box in that direction: no wrapping
// and no spare room to align in. The shared pointer from dejavu() lives until the whole return
// expression is done, so the raw pointer stays valid during layoutText.
kv::TextLayout layout(const char* utf8, float width = 0, float height = 0,
                      kv::TextHAlign h = kv::TextHAlign::Left,
                      kv::TextVAlign v = kv::TextVAlign::Top) {
    kv::TextLayoutParams p;
    p.fontSize = 20;
    p.width = width;
    p.height = height;
    p.hAlign = h;
    p.vAlign = v;
    return kv::layoutText(kv::decodeUtf8(utf8), dejavu().get(), p);
}

TEST(TextLayoutTest, MissingFontFallsBackToDejaVuAndLogsOnce) {
    kv::LogCapture logs;
    // An earlier test may have asked for the same path already; its cached result would then be
    // returned without a new log line and the count below would be 0.
    kv::FontCache::instance().clear();
    auto a = kv::FontCache::instance().font("font/main.ttf");
    auto b = kv::FontCache::instance().font("font/main.ttf");
    ASSERT_NE(a, nullptr);
    // The second request must return the cached face, not load another, which also explains the
    // single log line.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->path(), kv::FontCache::kFallbackFont);
    EXPECT_EQ(logs.count("font font/main.ttf not found"), 1u);
}

TEST(TextLayoutTest, WidthGrowsWithTextAndLinesStackByLineHeight) {
    auto one = layout("Wei");
    auto more = layout("Wei Shu");
    EXPECT_GT(one.width, 10);
    EXPECT_GT(more.width, one.width);
    EXPECT_FLOAT_EQ(one.height, one.lineHeight);
    EXPECT_GT(one.lineHeight, 20);  // ascent + descent + gap of a 20 px face

    auto two = layout("Wei\nShu Wu");
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_FLOAT_EQ(two.height, 2 * two.lineHeight);
    EXPECT_EQ(layout("").height, 0);
    EXPECT_EQ(layout("").width, 0);
}

TEST(TextLayoutTest, WrapsWithinTheWidthAtSpacesThenBetweenLetters) {
    const float width = 70;
    auto t = layout("Liu Bei Guan Yu Zhang Fei", width);
    EXPECT_GT(t.lineWidths.size(), 2u);
    // With a width set, the layout reports the width of the box and not that of its longest line.
    EXPECT_FLOAT_EQ(t.width, width);
    EXPECT_FLOAT_EQ(t.height, t.lineHeight * float(t.lineWidths.size()));
    for (float w : t.lineWidths) EXPECT_LE(w, width);
    // Lines broke at spaces: no glyph of a word is split from the rest of the word.
    auto whole = layout("Liu Bei Guan Yu Zhang Fei");
    EXPECT_EQ(t.glyphs.size(), whole.glyphs.size());

    auto longWord = layout("Zhugeliangkongming", width);
    // This word is wider than the box and has no space, so it has to be broken between letters;
    // without that, its line would exceed the width.
    EXPECT_GT(longWord.lineWidths.size(), 1u);
    for (float w : longWord.lineWidths) EXPECT_LE(w, width);

    // Wide scripts break between any two characters: six of them, two and a half per line.
    float one = layout("\xe4\xb8\x89").width;
    auto cjk = layout("\xe4\xb8\x89\xe5\x9b\xbd\xe6\xbc\x94\xe4\xb9\x89\xe4\xb8\x89\xe5\x9b\xbd",
                      2.5f * one);
    // Two characters fit into 2.5 widths and three do not, so six characters take three lines.
    EXPECT_EQ(cjk.lineWidths.size(), 3u);
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    auto left = layout("Wu", 200, 100);
    auto centre = layout("Wu", 200, 100, kv::TextHAlign::Center, kv::TextVAlign::Center);
    auto right = layout("Wu", 200, 100, kv::TextHAlign::Right, kv::TextVAlign::Bottom);
    ASSERT_FALSE(left.glyphs.empty());
    float w = left.lineWidths[0];
    EXPECT_FLOAT_EQ(left.glyphs[0].x, 0);
    EXPECT_NEAR(centre.glyphs[0].x, (200 - w) / 2, 0.01);
    EXPECT_NEAR(right.glyphs[0].x, 200 - w, 0.01);
    // The height left over beside one line. Centring moves the baseline by half of it and bottom
    // alignment by all of it; the differences are positive because baselines are counted downwards
    // from the top.
    float spare = 100 - left.lineHeight;
    EXPECT_NEAR(centre.glyphs[0].baseline - left.glyphs[0].baseline, spare / 2, 0.01);
    EXPECT_NEAR(right.glyphs[0].baseline - left.glyphs[0].baseline, spare, 0.01);
    EXPECT_FLOAT_EQ(right.height, 100);
}

TEST(TextLayoutTest, ApproximatesWithoutAFont) {
    kv::TextLayoutParams p;
    p.fontSize = 20;
    auto t = kv::layoutText(kv::decodeUtf8("abcd"), nullptr, p);
    // Without a face the sizes are estimates: at size 20 each of these letters counts as 11 wide
    // and the line as 24 high.
    EXPECT_FLOAT_EQ(t.width, 4 * 11);
    EXPECT_FLOAT_EQ(t.height, 24);
    // Starting from -1 shows that the 0 was written by rasterizeText, although it returned no
    // pixels.
    int w = -1, h = -1;
    EXPECT_TRUE(kv::rasterizeText(t, nullptr, 20, w, h).empty());
    EXPECT_EQ(w, 0);
}

TEST(TextLayoutTest, MeasureGivesTheSizeOfTheFullLayout) {
    // Texts on which a separate measuring pass could drift from the layout: nothing at all with
    // and without a box, trailing spaces, tabs, lone and paired carriage returns, empty lines,
    // wrapping, and broken UTF-8.
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {
        {"", 0, 0},
        {"", 50, 0},
        {"", 0, 30},
        {"Wei", 0, 0},
        {"Wei  ", 0, 0},
        {"Wei\t\tShu", 0, 0},
        {"Wei\nShu Wu", 0, 0},
        {"Wei\r\nShu\r", 0, 0},
        {"\n\nWu\n", 0, 0},
        {"A\rV", 0, 0},
        {"Wei Shu Wu", 0, 25},
        {"Liu Bei Guan Yu", 70, 0},
        {"Liu Bei Guan Yu", 70, 40},
        {"\xe4\xb8\x89\xe5\x9b\xbd AV", 0, 0},
        {"\xe4\xb8 A\x80V\xf0\x9f", 0, 0},
    };
    // Holds the face for the whole test, since the array below keeps only raw pointers. The null
    // entry runs every case through the estimated sizes too.
    std::shared_ptr<kv::Font> face = dejavu();
    const kv::Font* fonts[] = {face.get(), nullptr};
    for (const kv::Font* font : fonts) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (font ? " (font)" : " (no font)"));
            kv::TextLayoutParams p;
            p.fontSize = 20;
            p.width = c.width;
            p.height = c.height;
            std::u32string text = kv::decodeUtf8(c.text);
            kv::TextLayout full = kv::layoutText(text, font, p);
            kv::Size measured = kv::measureText(text, font, p);
            EXPECT_EQ(measured.width, full.width);  // the same sums, so exactly equal
            EXPECT_EQ(measured.height, full.height);
            // Measuring straight from bytes has to treat broken sequences just as decodeUtf8 does,
            // or the widths would differ.
            EXPECT_EQ(kv::measureTextUtf8(c.text, font, p), measured);
        }
    }
}

TEST(TextLayoutTest, RasterHoldsCoverageInsideTheBoxOnly) {
    auto t = layout("Wei", 0, 0);
    int w = 0, h = 0;
    auto px = kv::rasterizeText(t, dejavu().get(), 20, w, h);
    // The layout has fractional sizes; the canvas rounds them up so that the last column and row
    // are not cut off.
    ASSERT_EQ(w, int(std::ceil(t.width)));
    ASSERT_EQ(h, int(std::ceil(t.height)));
    ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
    size_t covered = 0;
    // Four bytes make a pixel and the fourth holds its coverage, hence the start at 3. The limits
    // below are loose: some ink must be there, but a filled box must fail.
    for (size_t i = 3; i < px.size(); i += 4) covered += px[i] > 128;
    EXPECT_GT(covered, 30u);
    EXPECT_LT(covered, size_t(w) * size_t(h) / 2);
    // A height that cuts the line keeps the canvas to the box.
    auto cut = layout("Wei\nShu", 0, 10);
    px = kv::rasterizeText(cut, dejavu().get(), 20, w, h);
    EXPECT_EQ(h, 10);
    // An absurd box is refused instead of allocated.
    kv::LogCapture logs;
    // At four bytes a pixel this box would need 100000000 bytes. The refusal gives an empty result
    // and a log line.
    auto huge = layout("W", 5000, 5000);
    EXPECT_TRUE(kv::rasterizeText(huge, dejavu().get(), 20, w, h).empty());
    EXPECT_TRUE(logs.contains("too large to draw"));
}

TEST(Utf8Test, BrokenSequencesBecomeReplacementCharacters) {
    // A valid lead byte with a bad or missing tail gives one replacement for the whole sequence,
    // while a byte that cannot lead gives one by itself. So e0 80 af gives one, but f5 80 80 80
    // gives four: f5 is no lead byte and each 80 is then a stray.
    struct Case {
        const char* in;
        std::u32string out;
    } cases[] = {
        {"a\xe4\xb8\x89", U"a\u4e09"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
        {"\x80z", U"\uFFFDz"},          // stray continuation
        {"\xc0\xaf", U"\uFFFD\uFFFD"},  // overlong lead bytes are invalid
        {"\xe0\x80\xaf", U"\uFFFD"},    // overlong three-byte form
        {"\xed\xa0\x80", U"\uFFFD"},    // surrogate
        {"\xe4\xb8", U"\uFFFD"},        // cut off at the end
        {"\xe4\xb8q", U"\uFFFDq"},      // cut off before a letter
        {"\xf5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (auto& c : cases) EXPECT_EQ(kv::decodeUtf8(c.in), c.out) << c.in;
}

}  // namespace

namespace {

using LabelNodeTest = kvtest::DrainingTest;

TEST_F(LabelNodeTest, ContentSizeFollowsTextAndDimensions) {
    auto* label = kv::Label::create("Wei", "font/main.ttf", 20);
    // True although the named file is missing, because the cache's fallback face counts as a font.
    ASSERT_TRUE(label->hasFont());
    kv::Size one = label->getContentSize();
    label->setString("Wei Shu Wu");
    EXPECT_GT(label->getContentSize().width, one.width);
    EXPECT_EQ(label->getContentSize().height, one.height);
    label->setFontSize(40);
    EXPECT_GT(label->getContentSize().height, 1.9f * one.height);

    label->setFontSize(20);
    label->setDimensions(kv::Size(60, 0));
    // The width is now that of the box, the height still follows the number of lines. Once both
    // are set, as further down, the text no longer affects the size.
    EXPECT_EQ(label->getContentSize().width, 60);
    EXPECT_GT(label->getLineCount(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    float(label->getLineCount()) * label->layout().lineHeight);
    label->setDimensions(kv::Size(200, 90));
    EXPECT_EQ(label->getContentSize(), kv::Size(200, 90));

    // The glyph layout, made when asked, follows every change since.
    label->setDimensions(kv::Size());
    label->setString("Wu");
    // Reading the layout between changes gives a stale one the chance to show: two glyphs for
    // "Wu", then six for "Wei\nShu", where the newline adds none.
    EXPECT_EQ(label->layout().glyphs.size(), 2u);
    label->setString("Wei\nShu");
    label->setFontSize(30);
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->layout().glyphs.size(), 6u);
    EXPECT_EQ(label->layout().width, label->getContentSize().width);
    EXPECT_EQ(label->layout().height, label->getContentSize().height);
}

TEST_F(LabelNodeTest, TextureIsMadeOnDemandAndCoversTheBox) {
    auto* label = kv::Label::create("Shu", "", 20, kv::Size(80, 40), kv::TextHAlign::Center,
                                    kv::TextVAlign::Center);
    kv::Texture2D* tex = label->getTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->pixelsWide(), 80);
    EXPECT_EQ(tex->pixelsHigh(), 40);
    EXPECT_EQ(label->getTexture(), tex);  // unchanged text: same picture
    label->setString("Wu");
    EXPECT_NE(label->getTexture(), tex);

    label->setPosition(100, 100);
    label->setColor(kv::Color3B(255, 0, 0));
    kv::TexturedQuad q;
    ASSERT_TRUE(label->quad(kv::DrawState{label->getNodeToParentTransform(), 1}, q));
    // The box is 80 by 40 around (100, 100), so its left edge is at 100 - 40 = 60 and its top at
    // 100 + 20 = 120.
    EXPECT_NEAR(q.bl.pos.x, 60, 1e-4);  // anchored at the centre
    EXPECT_NEAR(q.tr.pos.y, 120, 1e-4);
    EXPECT_EQ(q.color, kv::Color4B(255, 0, 0, 255));

    // A box without text still has a (blank) picture of its size; no box and no text, none.
    label->setDimensions(kv::Size());
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    // quad reports whether there is something to draw; without a texture it returns false.
    EXPECT_FALSE(label->quad(kv::DrawState{}, q));
}

}  // namespace
