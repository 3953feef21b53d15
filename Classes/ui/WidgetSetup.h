#pragma once

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/XNodeOptions.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelAtlas.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextButton.h"
#include "engine/ui/TextField.h"

// Turning layout options into widgets. A factory makes a bare widget (the engine kind, or a game
// class derived from it); a constructor calls the factory and applies the options with the
// kind's setup function. A factory whose widget is not of the node's kind gets the common and
// colour steps only (logged).
using WidgetFactory = kv::ui::Widget* (*)();
using WidgetConstructor = kv::ui::Widget* (*)(const XNodeOptions&, WidgetFactory);

// Indexed by class type code; entry 0 is empty, and so are the factories of codes 15 and 16.
extern const WidgetConstructor _pconstructor[E_CLASS_TYPE_COUNT];
extern const WidgetFactory _pwidgetcreator[E_CLASS_TYPE_COUNT];

// Shared steps: tag, action tag, touch, name, position, scale x, scale y, rotation, visibility,
// widget z-order; then opacity, anchor point, flips and colour.
void setupWidgetByOptions(kv::ui::Widget* widget, const XNodeOptions& o);
void setupColorByOptions(kv::ui::Widget* widget, const XNodeOptions& o);

void setupButtonByOptions(kv::ui::Button* widget, const XNodeOptions& o);
void setupCheckBoxByOptions(kv::ui::CheckBox* widget, const XNodeOptions& o);
void setupLabelByOptions(kv::ui::Label* widget, const XNodeOptions& o);
void setupLabelAtlasByOptions(kv::ui::LabelAtlas* widget, const XNodeOptions& o);
void setupLoadingBarByOptions(kv::ui::LoadingBar* widget, const XNodeOptions& o);
void setupScrollViewByOptions(kv::ui::ScrollView* widget, const XNodeOptions& o);
void setupTextAreaByOptions(kv::ui::TextArea* widget, const XNodeOptions& o);
void setupTextButtonByOptions(kv::ui::TextButton* widget, const XNodeOptions& o);
void setupTextFieldByOptions(kv::ui::TextField* widget, const XNodeOptions& o);
void setupImageViewByOptions(kv::ui::ImageView* widget, const XNodeOptions& o);
void setupPanelByOptions(kv::ui::Panel* widget, const XNodeOptions& o);
void setupSliderByOptions(kv::ui::Slider* widget, const XNodeOptions& o);
void setupListViewByOptions(kv::ui::ListView* widget, const XNodeOptions& o);
void setupPageViewByOptions(kv::ui::PageView* widget, const XNodeOptions& o);

kv::ui::Widget* createButton(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createCheckBox(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createLabel(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createLabelAtlas(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createLoadingBar(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createScrollView(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createTextArea(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createTextButton(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createTextField(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createImageView(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createPanel(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createSlider(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createListView(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createPageView(const XNodeOptions& o, WidgetFactory factory);
// Kinds the widget system does not have: no widget.
kv::ui::Widget* createLabelBMFont(const XNodeOptions& o, WidgetFactory factory);
kv::ui::Widget* createDragPanel(const XNodeOptions& o, WidgetFactory factory);
