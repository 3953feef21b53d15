/*
 * Holds a parsed layout as a tree of nodes and builds widget trees from it. create reads a JSON
 * value into a type code, a set of options and kids, recursively; after that the JSON is no longer
 * consulted. genWidget and genWidgetWith walk the tree, make each node's widget through the tables
 * of WidgetSetup and attach the kids' widgets to their parent. Building doesn't change the nodes,
 * so one tree can produce any number of widget trees.
 */
#include "Classes/ui/XNode.h"

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/JsonReaders.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/log/Log.h"
#include "engine/ui/ListView.h"

namespace {

// A widget that clips its children to a zero size shows none of them, and nothing says why.
// List views say it themselves when rows arrive.
void warnIfChildrenHidden(const kv::ui::Widget& widget, int code, size_t children) {
    if (children == 0 || !widget.isClippingEnabled()) return;
    if (dynamic_cast<const kv::ui::ListView*>(&widget)) return;
    const kv::Size& size = widget.getSize();
    // One flat side is enough to hide everything: 200 x 0 goes on to the warning.
    if (size.width > 0 && size.height > 0) return;
    kv::log(
        "layout: %s \"%s\" has a zero size (%g x %g) and clips its %zu children: none of "
        "them shows (give it \"width\" and \"height\")",
        GetClassTypeName(code), widget.getName().c_str(), size.width, size.height, children);
}

}  // namespace

XNode* XNode::create(const kv::JsonValue& value) {
    auto* node = kv::makeAutoreleased<XNode>();
    // Without a type code the node gets 0, for which no widget is made; its options and kids are
    // still read.
    node->code_ = value.has("classtypecode1") ? _RII(value, "classtypecode1", 0) : 0;
    if (value.has("options")) node->initOptionsWithValue(value.get("options"));
    kv::JsonValue children = value.getArray("children");
    for (size_t i = 0; i < children.size(); ++i) node->addKid(create(children.at(i)));
    return node;
}

XNode::~XNode() {
    removeChildren();
}

void XNode::addKid(XNode* node) {
    // A null node is ignored, so kids_ never holds null and the loops over it need no check.
    if (node) kids_.emplace_back(node);
}

void XNode::removeChildren() {
    // Kids held nowhere else go now, each dropping its own kids first.
    std::vector<kv::RefPtr<XNode>> kids;
    // Swapped out first, so that kids_ is already empty while the kids are being destroyed.
    kids.swap(kids_);
}

// Reads the options of every kind, whatever the node's own code; the setup function later picks
// those it needs. Several are shared, such as text and fontSize by labels, text areas, text
// buttons and text fields, so changing how one is read affects all of these.
void XNode::initOptionsWithValue(const kv::JsonValue& v) {
    XNodeOptions& o = options_;
    o.tag = _RII(v, "tag", 0);
    o.actionTag = _RII(v, "actiontag", 0);
    o.touchAble = _RIB(v, "touchAble");
    o.name = _RIS(v, "name", "default");
    o.x = _RIF(v, "x", 0.5f);
    o.y = _RIF(v, "y", 0.5f);
    o.scaleX = _RIF(v, "scaleX", 0.5f);
    o.scaleY = _RIF(v, "scaleY", 0.5f);
    o.rotation = _RIF(v, "rotation", 0.5f);
    o.visible = _RIB(v, "visible");
    o.zOrder = _RII(v, "ZOrder", 0);
    // Read as an integer but stored as a float; the setup functions clamp it to a byte.
    o.opacity = static_cast<float>(_RII(v, "opacity", 0));
    o.colorR = _RII(v, "colorR", 255);
    o.colorG = _RII(v, "colorG", 255);
    o.colorB = _RII(v, "colorB", 255);
    o.anchorPointX = _RIF(v, "anchorPointX", 0.5f);
    o.anchorPointY = _RIF(v, "anchorPointY", 0.5f);
    o.flipX = _RIB(v, "flipX");
    o.flipY = _RIB(v, "flipY");

    o.scale9Enable = _RIB(v, "scale9Enable");
    o.normalData = _RRSFile(v, "normalData", "path");
    o.pressedData = _RRSFile(v, "pressedData", "path");
    o.disabledData = _RRSFile(v, "disabledData", "path");
    o.capInsetsX = _RIF(v, "capInsetsX", 0.5f);
    o.capInsetsY = _RIF(v, "capInsetsY", 0.5f);
    o.capInsetsWidth = _RIF(v, "capInsetsWidth", 0.5f);
    o.capInsetsHeight = _RIF(v, "capInsetsHeight", 0.5f);
    o.scale9Width = _RIF(v, "scale9Width", 0.5f);
    o.scale9Height = _RIF(v, "scale9Height", 0.5f);

    o.backGroundBoxData = _RRSFile(v, "backGroundBoxData", "path");
    o.backGroundBoxSelectedData = _RRSFile(v, "backGroundBoxSelectedData", "path");
    o.backGroundBoxDisabledData = _RRSFile(v, "backGroundBoxDisabledData", "path");
    o.frontCrossData = _RRSFile(v, "frontCrossData", "path");
    o.frontCrossDisabledData = _RRSFile(v, "frontCrossDisabledData", "path");

    o.fileNameData = _RRSFile(v, "fileNameData", "path");

    // The key is matched with exactly this spelling, so layouts must write it the same way.
    o.touchScaleEnable = _RIB(v, "touchSacleEnable");
    o.text = _RIS(v, "text", "default");
    o.fontSize = cutToInt(_RIF(v, "fontSize", 0.5f));
    o.fontName = resourceName(_RIS(v, "fontName", "default"));

    o.charMapFileData = _RRSFile(v, "charMapFileData", "path");
    o.stringValue = _RIS(v, "stringValue", "default");
    o.itemWidth = cutToInt(_RIF(v, "itemWidth", 0.5f));
    o.itemHeight = cutToInt(_RIF(v, "itemHeight", 0.5f));
    o.startCharMap = _RIS(v, "startCharMap", "default");

    o.backGroundScale9Enable = _RIB(v, "backGroundScale9Enable");
    o.bgColorR = _RII(v, "bgColorR", 0);
    o.bgColorG = _RII(v, "bgColorG", 0);
    o.bgColorB = _RII(v, "bgColorB", 0);
    o.bgStartColorR = _RII(v, "bgStartColorR", 0);
    o.bgStartColorG = _RII(v, "bgStartColorG", 0);
    o.bgStartColorB = _RII(v, "bgStartColorB", 0);
    o.bgEndColorR = _RII(v, "bgEndColorR", 0);
    o.bgEndColorG = _RII(v, "bgEndColorG", 0);
    o.bgEndColorB = _RII(v, "bgEndColorB", 0);
    o.vectorX = _RIF(v, "vectorX", 0.5f);
    o.vectorY = _RIF(v, "vectorY", 0.5f);
    o.bgColorOpacity = _RII(v, "bgColorOpacity", 0);
    o.colorType = _RII(v, "colorType", 0);
    o.width = _RIF(v, "width", 0.5f);
    o.height = _RIF(v, "height", 0.5f);
    o.backGroundImageData = _RRSFile(v, "backGroundImageData", "path");

    o.areaWidth = _RIF(v, "areaWidth", 0.5f);
    o.areaHeight = _RIF(v, "areaHeight", 0.5f);
    // The alignments keep a `present` flag beside the value, which lets the text area setup tell a
    // missing key from false.
    o.hAlignment = _TIB(v, "hAlignment");
    o.vAlignment = _TIB(v, "vAlignment");
    o.placeHolder = _RIS(v, "placeHolder", "default");

    o.textureData = _RRSFile(v, "textureData", "path");
    o.direction = _RII(v, "direction", 0);

    o.percent = cutToInt(_RIF(v, "percent", 0.5f));
    o.ballNormalData = _RRSFile(v, "ballNormalData", "path");
    o.ballPressedData = _RRSFile(v, "ballPressedData", "path");
    o.ballDisabledData = _RRSFile(v, "ballDisabledData", "path");
    o.barFileNameData = _RRSFile(v, "barFileNameData", "path");
}

// Makes the widget of this node alone, without its kids. The range check keeps the code from
// indexing outside the two tables.
kv::ui::Widget* XNode::genFromOptions() const {
    if (code_ <= E_CLASS_TYPE_NONE || code_ >= E_CLASS_TYPE_COUNT) return nullptr;
    WidgetConstructor make = _pconstructor[code_];
    return make ? make(options_, _pwidgetcreator[code_]) : nullptr;
}

// Builds the whole subtree. `rootFactory` makes only the top widget, for instance a game class
// derived from the node's kind; the kids go through genWidget and get the default factories.
kv::ui::Widget* XNode::genWidgetWith(WidgetFactory rootFactory) const {
    if (code_ <= E_CLASS_TYPE_NONE || code_ >= E_CLASS_TYPE_COUNT) return nullptr;
    WidgetConstructor make = _pconstructor[code_];
    // Kinds without a bare widget (15, 16) make nothing, whatever factory is offered.
    if (!make || !_pwidgetcreator[code_]) return nullptr;
    kv::ui::Widget* widget = make(options_, rootFactory);
    if (!widget) return nullptr;
    // An upper bound, as some kids may yield no widget: 2 children of the widget's own and 5 kids
    // reserve 7.
    widget->reserveChildren(widget->getChildrenCount() + kids_.size());
    size_t made = 0;
    for (const auto& kid : kids_) {
        // A kid without a widget is left out together with everything below it, and its siblings
        // are still built.
        if (kv::ui::Widget* child = kid->genWidget()) {
            widget->addChild(child);
            ++made;
        }
    }
    // Passes the number really attached, so a node whose kids all yielded nothing isn't reported.
    warnIfChildrenHidden(*widget, code_, made);
    return widget;
}

kv::ui::Widget* XNode::genWidget() const {
    // Checked here as well, because the factory is looked up before genWidgetWith makes its own
    // check. Code 11, for example, passes make<ui::Panel>.
    if (code_ <= E_CLASS_TYPE_NONE || code_ >= E_CLASS_TYPE_COUNT) return nullptr;
    return genWidgetWith(_pwidgetcreator[code_]);
}

size_t XNode::countNodes() const {
    // Counts this node too, and nodes that make no widget: a root with two kids, one of which has
    // a kid, gives 4.
    size_t n = 1;
    for (const auto& kid : kids_) n += kid->countNodes();
    return n;
}
