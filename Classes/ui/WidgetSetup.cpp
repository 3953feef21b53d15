/*
 * Turns one node's options into one configured widget. A node's type code picks a constructor from
 * _pconstructor and usually a factory from _pwidgetcreator; the constructor goes through
 * construct, which makes the bare widget, checks its type and runs the setup function of that
 * kind. The setup functions build on two shared steps, one for placement and one for appearance,
 * and add the kind's own textures, text and sizes between or around them. Children are not handled
 * here: a widget comes back without the node's kids.
 */
#include "Classes/ui/WidgetSetup.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

using kv::Color3B;
using kv::Rect;
using kv::Size;
using kv::Vec2;
namespace ui = kv::ui;

namespace {

// Layout numbers are applied as bytes; out-of-range values are clamped.
uint8_t toByte(float v) {
    // NaN is caught first because clamp would pass it through, and converting it to a byte is
    // undefined. Fractions are cut: 127.9 gives 127, 300 gives 255 and -5 gives 0.
    if (std::isnan(v)) return 0;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
uint8_t toByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
Color3B color(int r, int g, int b) {
    return Color3B(toByte(r), toByte(g), toByte(b));
}
Rect capRect(const XNodeOptions& o) {
    return Rect(o.capInsetsX, o.capInsetsY, o.capInsetsWidth, o.capInsetsHeight);
}

// Text areas read their alignments as booleans, so only 0 and 1 arrive.
kv::TextHAlign hAlign(bool v) {
    return v ? kv::TextHAlign::Center : kv::TextHAlign::Left;
}
kv::TextVAlign vAlign(bool v) {
    return v ? kv::TextVAlign::Center : kv::TextVAlign::Top;
}

// One instance per engine kind, used both as the entry in _pwidgetcreator and as the address
// construct compares with, so the tables must go on using make itself for the quick path to be
// taken.
template <class W>
ui::Widget* make() {
    return W::create();
}

// Shared body of the constructors. W is the kind the node asks for and Setup the function that
// needs exactly that type; `kind` is used only in the log line. A null factory, or a factory that
// makes nothing, gives null.
template <class W, void (*Setup)(W*, const XNodeOptions&)>
ui::Widget* construct(const XNodeOptions& o, WidgetFactory factory, const char* kind) {
    if (!factory) return nullptr;
    ui::Widget* w = factory();
    if (!w) return nullptr;
    // The kind's own factory needs no type check; game classes are checked.
    auto* typed = factory == &make<W> ? static_cast<W*>(w) : dynamic_cast<W*>(w);
    if (typed) {
        Setup(typed, o);
    } else {
        kv::log("layout: node \"%s\" of kind %s got a widget of another kind", o.name.c_str(),
                kind);
        // The widget is still returned, with its place, tag and colour set, so the rest of the
        // layout can be built around it. Setup can't run, as it would call methods of W on an
        // object that isn't one.
        setupWidgetByOptions(w, o);
        setupColorByOptions(w, o);
    }
    return w;
}

}  // namespace

// --- shared steps

void setupWidgetByOptions(ui::Widget* w, const XNodeOptions& o) {
    w->setTag(o.tag);
    w->setActionTag(o.actionTag);
    w->setTouchEnabled(o.touchAble);
    w->setName(o.name);
    w->setPosition(o.x, o.y);
    w->setScaleX(o.scaleX);
    w->setScaleY(o.scaleY);
    w->setRotation(o.rotation);
    w->setVisible(o.visible);
    w->setWidgetZOrder(o.zOrder);
}

// Opacity and colour arrive as plain numbers and are clamped to 0..255 on the way, so an opacity
// of 400 shows as 255.
void setupColorByOptions(ui::Widget* w, const XNodeOptions& o) {
    w->setOpacity(toByte(o.opacity));
    w->setAnchorPoint(Vec2(o.anchorPointX, o.anchorPointY));
    w->setFlipX(o.flipX);
    w->setFlipY(o.flipY);
    w->setColor(color(o.colorR, o.colorG, o.colorB));
}

// --- kinds

void setupButtonByOptions(ui::Button* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setScale9Enabled(o.scale9Enable);
    w->loadTextures(o.normalData, o.pressedData, o.disabledData);
    if (o.scale9Enable) {
        w->setCapInsets(capRect(o));
        // Both sides must be given: 120 x 0 leaves the size as it was instead of flattening the
        // button.
        if (o.scale9Width != 0 && o.scale9Height != 0)
            w->setSize(Size(o.scale9Width, o.scale9Height));
    }
    setupColorByOptions(w, o);
}

// Three background textures and two cross textures are loaded, each from its own option. No size
// is set from the options.
void setupCheckBoxByOptions(ui::CheckBox* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->loadTextureBackGround(o.backGroundBoxData);
    w->loadTextureBackGroundSelected(o.backGroundBoxSelectedData);
    w->loadTextureBackGroundDisabled(o.backGroundBoxDisabledData);
    w->loadTextureFrontCross(o.frontCrossData);
    w->loadTextureFrontCrossDisabled(o.frontCrossDisabledData);
    setupColorByOptions(w, o);
}

void setupLabelByOptions(ui::Label* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setTouchScaleChangeEnabled(o.touchScaleEnable);
    w->setFontSize(o.fontSize);
    w->setFontName(o.fontName);
    setupColorByOptions(w, o);
    w->setText(o.text);
}

void setupLabelAtlasByOptions(ui::LabelAtlas* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setProperty(o.stringValue, o.charMapFileData, o.itemWidth, o.itemHeight, o.startCharMap);
    setupColorByOptions(w, o);
}

// Only the look comes from the layout. The bar starts at 0 percent, and the percent option isn't
// read for this kind, so the code that shows the bar has to set its value.
void setupLoadingBarByOptions(ui::LoadingBar* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->loadTexture(o.textureData);
    // 1 is the sole value that selects Right; others, 0 included, give Left.
    w->setDirection(o.direction == 1 ? ui::LoadingBarDirection::Right
                                     : ui::LoadingBarDirection::Left);
    w->setPercent(0);
    setupColorByOptions(w, o);
}

// A scroll view takes the panel options unchanged, which needs ui::ScrollView to derive from
// ui::Panel. A change to the panel setup therefore reaches scroll views and page views too.
void setupScrollViewByOptions(ui::ScrollView* w, const XNodeOptions& o) {
    setupPanelByOptions(w, o);
}

// Does the appearance steps itself instead of calling setupColorByOptions, because the text goes
// in before the final colour. The same three colour options feed both the text colour and the
// widget colour. A change to the shared step must be repeated here and in the text field setup.
void setupTextAreaByOptions(ui::TextArea* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setFontSize(o.fontSize);
    w->setTextColor(color(o.colorR, o.colorG, o.colorB));
    w->setFontName(o.fontName);
    w->setTextAreaSize(Size(o.areaWidth, o.areaHeight));
    // An alignment missing from the layout leaves the widget's own setting alone; one that is
    // present picks between two values, such as Left for false and Center for true.
    if (o.hAlignment.present) w->setTextHorizontalAlignment(hAlign(o.hAlignment.value));
    if (o.vAlignment.present) w->setTextVerticalAlignment(vAlign(o.vAlignment.value));
    w->setOpacity(toByte(o.opacity));
    w->setAnchorPoint(Vec2(o.anchorPointX, o.anchorPointY));
    w->setFlipX(o.flipX);
    w->setFlipY(o.flipY);
    w->setText(o.text);
    w->setColor(color(o.colorR, o.colorG, o.colorB));
}

// The button setup has already run the colour steps once; they run again after the title font is
// set, and the title text comes last.
void setupTextButtonByOptions(ui::TextButton* w, const XNodeOptions& o) {
    setupButtonByOptions(w, o);
    w->setTitleFontSize(o.fontSize);
    w->setTitleFontName(o.fontName);
    setupColorByOptions(w, o);
    w->setText(o.text);
}

// Its size always comes from width and height, where a label takes none from the options. As in
// text areas, the appearance steps are written out so that the colour follows the text.
void setupTextFieldByOptions(ui::TextField* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setPlaceHolder(o.placeHolder);
    w->setFontSize(o.fontSize);
    w->setFontName(o.fontName);
    w->setSize(Size(o.width, o.height));
    w->setOpacity(toByte(o.opacity));
    w->setAnchorPoint(Vec2(o.anchorPointX, o.anchorPointY));
    w->setFlipX(o.flipX);
    w->setFlipY(o.flipY);
    w->setText(o.text);
    w->setColor(color(o.colorR, o.colorG, o.colorB));
}

void setupImageViewByOptions(ui::ImageView* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->loadTexture(o.fileNameData);
    w->setScale9Enabled(o.scale9Enable);
    // Unlike a button, an image view takes the scale-9 size even when a side is 0. With scale-9
    // off, no size is applied.
    if (o.scale9Enable) {
        w->setSize(Size(o.scale9Width, o.scale9Height));
        w->setCapInsets(capRect(o));
    }
    setupColorByOptions(w, o);
}

// Also serves scroll views and page views. The size is set from width and height whether or not
// there is a background image.
void setupPanelByOptions(ui::Panel* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    w->setBackGroundImageScale9Enabled(o.backGroundScale9Enable);
    w->setBackGroundColorVector(Vec2(o.vectorX, o.vectorY));
    int type = o.colorType;
    // Type 1 is a solid colour and 2 a gradient; any other number means no colour fill.
    w->setBackGroundColorType(type == 1   ? ui::PanelColorType::Solid
                              : type == 2 ? ui::PanelColorType::Gradient
                                          : ui::PanelColorType::None);
    // The two-colour form sets the gradient's start and end, the one-colour form below the solid
    // fill. Both are set whatever the type, so code may switch the type later and find its colours
    // ready.
    w->setBackGroundColor(color(o.bgStartColorR, o.bgStartColorG, o.bgStartColorB),
                          color(o.bgEndColorR, o.bgEndColorG, o.bgEndColorB));
    w->setBackGroundColor(color(o.bgColorR, o.bgColorG, o.bgColorB));
    w->setBackGroundColorOpacity(toByte(o.bgColorOpacity));
    w->setSize(Size(o.width, o.height));
    w->setBackGroundImage(o.backGroundImageData);
    // The cap insets are the same four options that buttons and image views use, here applied to
    // the background image.
    if (o.backGroundScale9Enable) w->setBackGroundImageCapInsets(capRect(o));
    setupColorByOptions(w, o);
}

// The colour steps come before the textures here, unlike in the other textured kinds. The percent
// is set last, once the ball and bar are loaded.
void setupSliderByOptions(ui::Slider* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    setupColorByOptions(w, o);
    w->loadSlidBallTextures(o.ballNormalData, o.ballPressedData, o.ballDisabledData);
    w->setScale9Enabled(o.scale9Enable);
    // A scale-9 slider gets an empty rectangle; the capInsets options of the node are not used.
    if (o.scale9Enable) w->setCapInsets(Rect(0, 0, 0, 0));
    w->loadBarTexture(o.barFileNameData);
    w->setPercent(o.percent);
}

// A list view gets the shared steps alone: none of the panel options, size and background
// included, reaches it.
void setupListViewByOptions(ui::ListView* w, const XNodeOptions& o) {
    setupWidgetByOptions(w, o);
    setupColorByOptions(w, o);
}

void setupPageViewByOptions(ui::PageView* w, const XNodeOptions& o) {
    setupPanelByOptions(w, o);
}

// --- constructors

ui::Widget* createButton(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::Button, setupButtonByOptions>(o, f, "Button");
}
ui::Widget* createCheckBox(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::CheckBox, setupCheckBoxByOptions>(o, f, "CheckBox");
}
ui::Widget* createLabel(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::Label, setupLabelByOptions>(o, f, "Label");
}
ui::Widget* createLabelAtlas(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::LabelAtlas, setupLabelAtlasByOptions>(o, f, "LabelAtlas");
}
ui::Widget* createLoadingBar(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::LoadingBar, setupLoadingBarByOptions>(o, f, "LoadingBar");
}
ui::Widget* createScrollView(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::ScrollView, setupScrollViewByOptions>(o, f, "ScrollView");
}
ui::Widget* createTextArea(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::TextArea, setupTextAreaByOptions>(o, f, "TextArea");
}
ui::Widget* createTextButton(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::TextButton, setupTextButtonByOptions>(o, f, "TextButton");
}
ui::Widget* createTextField(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::TextField, setupTextFieldByOptions>(o, f, "TextField");
}
ui::Widget* createImageView(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::ImageView, setupImageViewByOptions>(o, f, "ImageView");
}
ui::Widget* createPanel(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::Panel, setupPanelByOptions>(o, f, "Panel");
}
ui::Widget* createSlider(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::Slider, setupSliderByOptions>(o, f, "Slider");
}
ui::Widget* createListView(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::ListView, setupListViewByOptions>(o, f, "ListView");
}
ui::Widget* createPageView(const XNodeOptions& o, WidgetFactory f) {
    return construct<ui::PageView, setupPageViewByOptions>(o, f, "PageView");
}
// This and createDragPanel fill the slots of codes 15 and 16, so a lookup finds a function to call
// and the node simply yields no widget.
ui::Widget* createLabelBMFont(const XNodeOptions&, WidgetFactory) {
    return nullptr;
}
ui::Widget* createDragPanel(const XNodeOptions&, WidgetFactory) {
    return nullptr;
}

// The position is the type code, so the order must match the codes and _pwidgetcreator below: code
// 3 finds createLabel here and make<ui::Label> there. A new kind needs an entry at the same index
// in both.
const WidgetConstructor _pconstructor[E_CLASS_TYPE_COUNT] = {
    nullptr,           createButton,     createCheckBox, createLabel,      createLabelAtlas,
    createLoadingBar,  createScrollView, createTextArea, createTextButton, createTextField,
    createImageView,   createPanel,      createSlider,   createListView,   createPageView,
    createLabelBMFont, createDragPanel,
};

// The default factories, used when no game class is offered. The null entries for 15 and 16 also
// tell XNode::genWidgetWith to refuse those kinds before looking at the caller's factory.
const WidgetFactory _pwidgetcreator[E_CLASS_TYPE_COUNT] = {
    nullptr,
    make<ui::Button>,
    make<ui::CheckBox>,
    make<ui::Label>,
    make<ui::LabelAtlas>,
    make<ui::LoadingBar>,
    make<ui::ScrollView>,
    make<ui::TextArea>,
    make<ui::TextButton>,
    make<ui::TextField>,
    make<ui::ImageView>,
    make<ui::Panel>,
    make<ui::Slider>,
    make<ui::ListView>,
    make<ui::PageView>,
    nullptr,
    nullptr,
};
