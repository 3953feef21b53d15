/*
 * Builds a hero's card together with the legion it stands for, and turns touches on the card into
 * dragging that legion onto the field. createCard loads the layout and initCard wires it: the
 * legion is created hidden and handed to the layer, then the card is filled and its touch listener
 * set. A drag runs through onPress, onMove and onRelease or onCancel, linked by onFieldAtPress_
 * and dragging_, so a press has to come first. The card only moves the legion; the layer decides
 * whether it gets a slot.
 */
#include "Classes/formation/ChooseRolePanel.h"

#include "Classes/battle/BattleReport.h"
#include "Classes/battle/Legion.h"
#include "Classes/formation/LegionLayer.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/XNode.h"
#include "engine/log/Log.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelAtlas.h"
#include "engine/ui/TextButton.h"

using kv::ui::Widget;

// --- the shadow

ColorShadow* ColorShadow::create(const kv::Size& size) {
    auto* shadow = new ColorShadow();
    shadow->autorelease();
    shadow->setContentSize(size);
    return shadow;
}

void ColorShadow::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    const kv::Size size = getContentSize();
    // The corners go bottom left, bottom right, top left, top right in the node's own space, each
    // carried to world space by the draw state.
    const kv::Vec2 corners[4] = {state.toWorld.apply(kv::Vec2(0, 0)),
                                 state.toWorld.apply(kv::Vec2(size.width, 0)),
                                 state.toWorld.apply(kv::Vec2(0, size.height)),
                                 state.toWorld.apply(kv::Vec2(size.width, size.height))};
    // Full opacity with a state alpha of 1 gives 0.5, and the rounding on the next line makes 0.5
    // x 255 + 0.5 = 128 of it.
    const float alpha = getDisplayedOpacity() / 255.0f * 0.5f * state.alpha;
    const kv::Color4B c(0, 0, 0, uint8_t(alpha * 255 + 0.5f));
    const kv::Color4B colors[4] = {c, c, c, c};
    sink.colorQuad(corners, colors, kv::BlendFunc::alphaBlend());
}

// --- helpers

kv::Color3B unpackColor(int rgb) {
    // Each channel is one byte: 0x102030 gives red 48, green 32 and blue 16. Bits above the lowest
    // 24 are ignored.
    return kv::Color3B(uint8_t(rgb & 0xff), uint8_t((rgb >> 8) & 0xff),
                       uint8_t((rgb >> 16) & 0xff));
}

// A null widget fails every cast and is ignored, so callers can pass the result of findChildByName
// without testing it.
void setWidgetText(Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<kv::ui::Label*>(widget)) {
        label->setText(text);
    } else if (auto* atlas = dynamic_cast<kv::ui::LabelAtlas*>(widget)) {
        atlas->setStringValue(text);
    } else if (auto* button = dynamic_cast<kv::ui::TextButton*>(widget)) {
        button->setText(text);
    }
}

namespace {

// Reads back from labels and number atlases only; a text button, another widget or null gives an
// empty text.
std::string widgetText(const Widget* widget) {
    if (auto* label = dynamic_cast<const kv::ui::Label*>(widget)) return label->getStringValue();
    if (auto* atlas = dynamic_cast<const kv::ui::LabelAtlas*>(widget))
        return atlas->getStringValue();
    return std::string();
}

// An empty path or a widget that is no image view leaves the picture of the layout in place.
void loadImage(Widget* widget, const std::string& path) {
    auto* image = dynamic_cast<kv::ui::ImageView*>(widget);
    if (image && !path.empty()) image->loadTexture(path);
}

}  // namespace

// --- the card

CChooseRolePanel* CChooseRolePanel::create() {
    auto* card = new CChooseRolePanel();
    card->autorelease();
    return card;
}

// The layout's root is generated as a card object, so the children found later by name are the
// card's own. The caller has to retain the card if it is to outlive its parent, as the formation
// panel does.
CChooseRolePanel* CChooseRolePanel::createCard(CVXRoleObject* hero, LegionLayer* layer) {
    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kLayout);
    CChooseRolePanel* card = node ? node->genWidgetMeta<CChooseRolePanel>() : nullptr;
    if (!card) {
        kv::log("CChooseRolePanel: %s cannot be read", kLayout);
        return nullptr;
    }
    if (!card->initCard(hero, layer)) return nullptr;
    return card;
}

// Gives back the two references taken in initCard and makeLegion. The empty card has neither.
CChooseRolePanel::~CChooseRolePanel() {
    if (legion_) legion_->release();
    if (hero_) hero_->release();
}

int CChooseRolePanel::getHeroId() const {
    return hero_ ? hero_->GetID() : 0;
}

int CChooseRolePanel::getFightForce() const {
    return hero_ ? hero_->GetCurFightForce() : 0;
}

bool CChooseRolePanel::initCard(CVXRoleObject* hero, LegionLayer* layer) {
    hero_ = hero;
    if (hero_) hero_->retain();
    layer_ = layer;
    empty_ = hero == nullptr;
    touchArea_ = findChildByName(kTouchArea);
    getRoleBtn_ = findChildByName("get_role_btn");
    shadow_ = ColorShadow::create(kv::Size(kShadowWidth, kShadowHeight));
    shadow_->setAnchorPoint(kv::Vec2(0, 1));
    // The anchor is the top left corner, so the cover hangs from 6 units below the card's top. On
    // a card 128 high its top is at 122 and, being 122 high, it reaches down to 0.
    shadow_->setPosition(0, getSize().height - 6);
    shadow_->setVisible(false);
    // The child order of 1000 puts the cover above the card's pictures and texts when it is shown.
    addChild(shadow_, 1000);
    if (getRoleBtn_) getRoleBtn_->setVisible(empty_);
    if (empty_) {
        // The empty card shows only its button (and nothing to drag).
        for (const char* name : {kTouchArea, "role_ico", "dao_ico", "role_bg_img", "zhan_ico",
                                 "zhan_num_tx", "role_name_tx"}) {
            if (Widget* w = findChildByName(name)) w->setVisible(false);
        }
        // The empty card ends here, without legion or touch listener. The touch handlers therefore
        // have to cope with a null legion_.
        return true;
    }
    makeLegion();
    fill();
    if (touchArea_) {
        touchArea_->setTouchEnabled(true);
        touchArea_->addTouchEventListener([this](Widget* w, kv::ui::TouchEventType type) {
            // A drop can take the card out of its parent through the layer's events, so the
            // reference keeps it alive until the handler has returned.
            kv::RefPtr<CChooseRolePanel> keep(this);
            switch (type) {
                case kv::ui::TouchEventType::Began:
                    onPress(w->getTouchStartPos());
                    break;
                case kv::ui::TouchEventType::Moved:
                    onMove(w->getTouchMovePos());
                    break;
                case kv::ui::TouchEventType::Ended:
                    onRelease(w->getTouchEndPos());
                    break;
                case kv::ui::TouchEventType::Canceled:
                    // A release away from the card (on the field) reaches the card as a cancel:
                    // for a dragged legion it is the drop.
                    if (dragging_ && !w->hitTest(w->getTouchEndPos())) {
                        onRelease(w->getTouchEndPos());
                    } else {
                        // Reached when no drag was under way, or when the touch ended on the card
                        // itself, where a dragged legion is taken back.
                        onCancel();
                    }
                    break;
                default:
                    break;
            }
        });
    }
    return true;
}

// Needs a hero, so initCard calls it for filled cards only. The legion is retained here because
// the card goes on using it whatever the layer does with it.
void CChooseRolePanel::makeLegion() {
    legion_ = CLegion::create(true);
    legion_->retain();
    SBattleTeam team;
    team.id = hero_->GetID();
    team.level = uint8_t(hero_->GetRoleLevel());
    team.soldier_level = uint8_t(hero_->GetRoleSoldierLevel());
    legion_->SetData(hero_->GetSoldierType(), hero_->GetGodLevel(), 0, team);
    legion_->updateRoleId(hero_->GetID());
    legion_->InitSoldiers(hero_->GetRoleSoldierLevel(), false);
    legion_->setVisible(false);
    if (layer_) layer_->addSub(legion_);

    XNode* node = JsonLoader::sharedLoader()->getXNodeFromPath(kNamePlateLayout);
    namePlate_ = node ? node->genWidget() : nullptr;
    kv::ui::ImageView* bg = legion_->GetLegionBG();
    if (!namePlate_ || !bg) return;
    namePlate_->setAnchorPoint(kv::Vec2(0, 1));
    namePlate_->setPosition(-105, 0);
    namePlate_->setWidgetZOrder(1000);
    // As a child of the legion's background, the plate with the hero's name and attack order moves
    // along with the legion.
    bg->addChild(namePlate_);
    if (Widget* name = namePlate_->findChildByName("name_tx")) {
        setWidgetText(name, hero_->GetRoleName());
        name->setColor(unpackColor(hero_->GetRoleNameColor()));
    }
}

void CChooseRolePanel::fill() {
    if (Widget* name = findChildByName("role_name_tx")) {
        setWidgetText(name, hero_->GetRoleName());
        name->setColor(unpackColor(hero_->GetRoleNameColor()));
    }
    loadImage(findChildByName("role_ico"), hero_->GetRoleIcon(E_RESOURCE_TYPE_ICON));
    loadImage(findChildByName("role_bg_img"), hero_->GetRoleIcoBgImg());
    setWidgetText(findChildByName("zhan_num_tx"), std::to_string(hero_->GetCurFightForce()));
    loadImage(findChildByName("dao_ico"), hero_->GetRoleSoldierIco());
}

void CChooseRolePanel::setAttackOrder(const std::string& text) {
    if (Widget* num = namePlate_ ? namePlate_->findChildByName("num_tx") : nullptr)
        setWidgetText(num, text);
}

std::string CChooseRolePanel::getAttackOrder() const {
    Widget* num = namePlate_ ? namePlate_->findChildByName("num_tx") : nullptr;
    return widgetText(num);
}

bool CChooseRolePanel::isLegionOnField() const {
    // Slots count from 0 and a negative answer means none, so slot 0 must pass the test too.
    return legion_ && layer_ && layer_->checkSlot(legion_) >= 0;
}

// Centres the legion on the finger vertically by lowering it half its background height: a touch
// at (300, 200) in the layer with a background 100 high gives (300, 150). Without a layer the
// touch point is used unconverted. Callers make sure that legion_ is set.
kv::Vec2 CChooseRolePanel::legionPointFor(const kv::Vec2& touch) const {
    const kv::Vec2 p = layer_ ? layer_->convertToNodeSpace(touch) : touch;
    return kv::Vec2(p.x, p.y - legion_->getBgRect().size.height / 2);
}

void CChooseRolePanel::onPress(const kv::Vec2& point) {
    if (empty_ || !legion_) return;
    // The list scrolls along until the legion is pulled out to the right.
    if (touchArea_) touchArea_->setScrollShare(kv::ui::ScrollShare::Share);
    // Remembered for the whole touch: a legion that already stands on the field is not moved by
    // its card, and onMove and onRelease leave at once.
    onFieldAtPress_ = isLegionOnField();
    if (!onFieldAtPress_) {
        legion_->setPosition(legionPointFor(point));
        legion_->setVisible(false);
        shadow_->setVisible(false);
        // An action still running on the legion would go on changing it against the finger.
        legion_->stopAllActions();
    }
    dragging_ = false;
}

void CChooseRolePanel::onMove(const kv::Vec2& point) {
    if (empty_ || !legion_ || onFieldAtPress_) return;
    // The hidden legion follows the finger before the drag begins, so it appears in the right
    // place once it is pulled out.
    legion_->setPosition(legionPointFor(point));
    if (dragging_ || !getParent()) return;
    const kv::Vec2 inParent = getParent()->convertToNodeSpace(point);
    // The finger must pass the card's right edge, measured in the parent's space. With the edge at
    // 237, x = 237 still scrolls the list and 238 starts the drag.
    if (inParent.x <= getBoundingBox().getMaxX()) return;
    legion_->setVisible(true);
    if (legion_->getParent()) legion_->getParent()->reorderChild(legion_, LegionLayer::kDragZOrder);
    setAttackOrder("");
    dragging_ = true;
    // From here on the touch belongs to the legion; the list would otherwise scroll under the
    // drag. onRelease and onCancel set sharing back.
    if (touchArea_) touchArea_->setScrollShare(kv::ui::ScrollShare::None);
}

void CChooseRolePanel::onRelease(const kv::Vec2& point) {
    if (empty_ || !legion_ || onFieldAtPress_) return;
    // The drop uses the touch point itself, without the half-height offset of the drag.
    legion_->setPosition(layer_ ? layer_->convertToNodeSpace(point) : point);
    // The flag is copied and cleared before the layer is called, so code reached from there sees
    // the drag as finished.
    const bool wasDragging = dragging_;
    dragging_ = false;
    if (touchArea_) touchArea_->setScrollShare(kv::ui::ScrollShare::Share);
    // A plain tap or a scroll ends here, with the legion still hidden and off the field.
    if (!wasDragging || !layer_) return;
    kv::RefPtr<CChooseRolePanel> keep(this);
    // The cover marks the card as used only when the layer has accepted the legion.
    if (layer_->checkLegionIn(legion_, false, kDropSeconds)) shadow_->setVisible(true);
}

void CChooseRolePanel::onCancel() {
    if (touchArea_) touchArea_->setScrollShare(kv::ui::ScrollShare::Share);
    // Without a drag the legion was never pulled out, so there is nothing for the layer to take
    // back.
    if (!dragging_) return;
    dragging_ = false;
    if (layer_ && legion_) layer_->checkLegionOut(legion_);
}
