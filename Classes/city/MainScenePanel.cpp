/*
 * Builds the city screen from its layout and keeps it running while it is shown. Init looks up the
 * widgets, attaches script functions to the buildings from the tables below, adds effects, name
 * plates and a bird layer, and starts three scheduler ticks. One tick runs the script checks, one
 * polls the server through CMainSceneMgr, and one may launch a flock. The farm is the one building
 * handled natively: its touch leads to CMainSceneMgr::RequestHarvest. Widget pointers are borrowed
 * from the layout, so onPanelDestroyed stops the ticks and forgets the pointers before the base
 * class finishes.
 */
#include "Classes/city/MainScenePanel.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "Classes/anim/AnimationSpr.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/city/CityHooks.h"
#include "Classes/city/MainSceneMgr.h"
#include "Classes/data/GameConfig.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/Userdata.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/XNode.h"
#include "Classes/ui/root_ui_impl.h"
#include "Classes/util/Snd.h"
#include "Classes/util/SoundMgr.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"

namespace {

using kv::ui::Widget;

const char* const kCityScript = "require 'ceremony/panel/mainscene/city' ";
const char* const kCheckTick = "city.check";
const char* const kPollTick = "city.poll";
const char* const kBirdTickKey = "city.birds";

void runSnippet(const char* code) {
    kv::ScriptHost::instance().executeString(code);
}

// The buildings' script functions (the city script loaded first).
void onClickGoldMine() {
    // The script is required before each call, so a touch does not depend on who loaded it
    // earlier; requiring a loaded Lua module again does not run it again.
    runSnippet(kCityScript);
    executeVoidFunc("onClickGoldMine", "");
}
void onClickRank() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickRank", "");
}
void onClickLegion() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickLegion", "");
}
void onClickActivity() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickActivity", "");
}
void onClickTavern() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickTavern", "");
}
void onClickTower() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickTower", "");
}
void onClickTrain() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickTrain", "");
}
void onClickRongLian() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickRongLian", "");
}
void onClickShop() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickShop", "");
}
void onClickDuplicate() {
    runSnippet(kCityScript);
    executeVoidFunc("onClickDuplicate", "");
}

// One row per building. The widget name is both the layout name and the key GetBuilding searches
// by; hasZ tells "leave the order alone" from a wanted order of 0.
struct Building {
    const char* widget;
    int actionTag;  // 0: none
    bool hasZ;
    int z;
    void (*open)();  // null: the farm (native)
};
const Building kBuildings[] = {
    {"sogo_icon_btn", 3, true, 5, &onClickGoldMine},
    {"ring_icon_btn", 12, true, 4, &onClickRank},
    {"legion_btn", 0, false, 0, &onClickLegion},
    {"activity_icon_btn", 7, true, 1, &onClickActivity},
    {"pavilion_icon_btn", 5, true, 1, &onClickTavern},
    {"mill_icon_btn", 0, true, 1, nullptr},
    {"heavy_icon_btn", 6, true, 5, &onClickTower},
    {"training_icon_btn", 8, true, 5, &onClickTrain},
    {"smelt_btn", 9, true, 5, &onClickRongLian},
    {"shop_btn", 2, true, 5, &onClickShop},
};

// The building must be one that kBuildings lists, since the lookup goes through GetBuilding; an
// effect whose building is not found is skipped.
struct Effect {
    const char* name;
    const char* building;
    float x, y, scale;
};
const Effect kEffects[] = {
    {"gold", "shop_btn", 145.5f, 226, 1.77f},    {"tavern", "pavilion_icon_btn", 136, 190, 1.77f},
    {"smelt_fire", "smelt_btn", 68, 102, 1.77f}, {"smelt_smoke", "smelt_btn", 170, 334, 1.77f},
    {"sakura", "ring_icon_btn", 200, 170, 1.5f},
};

// Ties a name plate to the config key holding the level that opens its building. The farm plate
// has no row, so GreyBuildingPlates never touches it.
struct PlateLevel {
    const char* plate;
    const char* key;
};
const PlateLevel kPlateLevels[] = {
    {"mine_title_bg_ico", "MineOpenLevel"},         {"rank_title_bg_ico", "RankOpenLevel"},
    {"legion_title_bg_ico", "LegionOpenLevel"},     {"equip_title_bg_ico", "ActivitiesOpenLevel"},
    {"tavern_title_bg_ico", "GetGodRoleOpenLevel"}, {"tower_title_bg_ico", "TowerOpenLevel"},
    {"training_title_bg_ico", "TrainingOpenLevel"}, {"smelt_title_bg_ico", "ForgeOpenLevel"},
    {"shop_title_bg_ico", "StoreOpenLevel"},
};

// The plates looked up at start-up, and those ShowBuildsName brings back (same order as
// the panel's list).
const char* const kPlates[] = {"farm_title_bg_ico",  "mine_title_bg_ico",   "rank_title_bg_ico",
                               "smelt_title_bg_ico", "tavern_title_bg_ico", "training_title_bg_ico",
                               "tower_title_bg_ico", "equip_title_bg_ico",  "legion_title_bg_ico",
                               "shop_title_bg_ico"};
const char* const kTownPlate = "town_title_bg_ico";

const char* const kBirdSheet = "animation/npc/bird/fly.plist";
const char* const kBirdTexture = "animation/npc/bird/fly.png";

// The engine is seeded once, on the first call, and both ends of the range can come up.
int defaultRandom(int lo, int hi) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}
CMainScenePanel::RandomFn g_random = &defaultRandom;

// A random integer in lo..hi; lo when the range is empty (a background too small for it).
int randomIn(int lo, int hi) {
    return hi <= lo ? lo : g_random(lo, hi);
}

// Puts the loading of the check script in front of the call, so "checkFood()" runs as "require
// ('ceremony/checkStatus') checkFood()". The argument must be a complete script statement.
void runCheck(const char* call) {
    std::string code = std::string("require ('ceremony/checkStatus') ") + call;
    runSnippet(code.c_str());
}

// Both routes climb to the left at 45 degrees. From the bottom edge (side 1) a start at x = 500
// ends at (0, 500). From the right edge of a 2000 by 1000 layer, a start at y = 300 ends at (2000
// - 1000 + 300, 1000) = (1300, 1000), which is 700 left and 700 up.
kv::Vec2 flightEnd(int side, const kv::Vec2& start, const kv::Size& size) {
    if (side == 1) return kv::Vec2(0, start.x);
    return kv::Vec2(size.width - size.height + start.y, size.height);
}

// Builds the flapping animation from up to seven frames of 0.1 s, so a full set loops in 0.7 s.
// Missing frames are left out; with no sheet or no frame at all the result is null and launchBird
// lets the bird fly without flapping.
kv::Animation* birdAnimation() {
    kv::SpriteFrameCache& cache = kv::SpriteFrameCache::instance();
    if (!cache.addSpriteFramesWithFile(kBirdSheet, kBirdTexture)) return nullptr;
    std::vector<kv::Ref*> frames;
    for (int i = 1; i <= 7; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "@_%d.png", i);
        if (kv::SpriteFrame* frame = cache.spriteFrameByName(name)) {
            // The frame is retained before it leaves the cache, which may hold the last reference.
            // Removing it keeps the very general names "@_1.png" to "@_7.png" from staying in the
            // shared cache; the sheet is added again for the next bird.
            frames.push_back(frame);
            frame->retain();  // held by the animation below
            cache.removeSpriteFrameByName(name);
        }
    }
    if (frames.empty()) return nullptr;
    kv::Animation* animation = kv::Animation::create(frames, 0.1f);
    // Balances the retains above, leaving the animation as the owner.
    for (kv::Ref* f : frames) f->release();
    return animation;
}

}  // namespace

// --- the battle button

CRightBottomFrame* CRightBottomFrame::create() {
    // The new frame starts with one reference: a failed init gives it up at once, and success
    // passes it to the autorelease pool, so a caller that wants to keep the frame must retain it.
    auto* frame = new CRightBottomFrame();
    if (!frame->init()) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

CRightBottomFrame::~CRightBottomFrame() {
    if (root_) root_->release();
}

// Only an unreadable layout makes this fail. A layout without the battle button still gives a
// usable frame, whose button is null and whose arrow never starts.
bool CRightBottomFrame::init() {
    XNode* node =
        JsonLoader::sharedLoader()->getXNodeFromPath("panel/mainscene_right_btn_panel.json");
    Widget* root = node ? node->genWidgetMeta<kv::ui::Panel>() : nullptr;
    if (!root) {
        kv::log("CRightBottomFrame: panel/mainscene_right_btn_panel.json cannot be read");
        return false;
    }
    root_ = root;
    root_->retain();
    root_->setName("RightBottomFrame");
    duplicate_ = dynamic_cast<kv::ui::Button*>(root_->findChildByName("zhandou_btn"));
    if (!duplicate_) return true;
    duplicate_->setPressedActionEnabled(true);
    duplicate_->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                      [](Widget*) { onClickDuplicate(); });
    Snd::addSoundIdToButton(duplicate_, CMainScenePanel::kClickSound);
    arrow_ = duplicate_->findChildByName("arrow_ico");
    // The arrow guides players up to and including the BattleGuide level: with 10 configured,
    // level 10 sees it and level 11 does not.
    if (arrow_ && PlayerCore::getPlayerLevel() <= getGlobalIntValue("BattleGuide", -1)) {
        startArrowCycle();
    } else if (arrow_) {
        arrow_->setVisible(false);
    }
    return true;
}

// Gives the pause before the arrow's next round. Counting from 1, the calls return 1 s, 1 s and
// then a random 3 to 5 s, after which the count is back at 1 and the pattern repeats.
float CRightBottomFrame::nextArrowPause() {
    if (arrowCycle_ < 3) {
        ++arrowCycle_;
        return 1.0f;
    }
    arrowCycle_ = 1;
    return float(randomIn(3, 5));
}

// Plays one round: the arrow fades in while rising 100 units, holds for a second, then fades out
// while dropping the same 100. The two moves must cancel out, or the arrow would drift a little
// further each round.
void CRightBottomFrame::startArrowCycle() {
    if (!arrow_) return;
    arrow_->setVisible(true);
    arrow_->setOpacity(0);
    kv::RefPtr<CRightBottomFrame> self(this);
    auto* cycle = kv::Sequence::create(
        kv::Spawn::create(kv::FadeIn::create(0.3), kv::MoveBy::create(0.3, kv::Vec2(0, 100))),
        kv::DelayTime::create(1.0),
        kv::Spawn::create(kv::FadeOut::create(0.01), kv::MoveBy::create(0.01, kv::Vec2(0, -100))),
        kv::CallFunc::create([this] {
            if (!arrow_) return;
            // The next round is started by the end of this one, so rounds never overlap and each
            // gets a fresh pause from nextArrowPause.
            arrow_->runAction(
                kv::Sequence::create(kv::DelayTime::create(nextArrowPause()),
                                     kv::CallFunc::create([this] { startArrowCycle(); })));
        }));
    arrow_->runAction(cycle);
}

// --- the panel

void CMainScenePanel::setRandom(RandomFn fn) {
    // The generator is shared by the whole process, not kept per panel; an empty function brings
    // back the default.
    g_random = fn ? fn : &defaultRandom;
}

CMainScenePanel::~CMainScenePanel() {
    // The tick callbacks capture this, so none may stay scheduled once the panel is gone.
    unscheduleTicks();
}

void CMainScenePanel::Init() {
    // 1. The script-made frames around the city.
    cityImg_ = GetChilderByName("city_img");
    // Everything below hangs on this widget or on the background. Without either of them Init
    // stops early, and no buildings are wired and no ticks start.
    if (!cityImg_) {
        kv::log("CMainScenePanel: the layout has no city_img");
        return;
    }
    runSnippet("require 'ceremony/mcplugin/setup'");
    // The letters describe the arguments that follow, one letter each, so the string and the
    // argument list must be changed together.
    executeVoidFunc("installPlayerInfo", "xsbi", cityImg_, "_mainCityPlayerInfo", 1, 1);
    runSnippet("require 'ceremony/mcplugin/setup'");
    executeVoidFunc("installPlugIns", "xsb", cityImg_, "_mainCityPlugin1", 1);
    runSnippet("require 'ceremony/mcplugin/setup'");
    executeVoidFunc("installLeftBottom", "xs", cityImg_, "_mainCityLeftBottom");

    // 2. The background takes touches (for the scroll) but does nothing with a release.
    cityBg_ = GetChilderByName("city_bg_img");
    if (!cityBg_) {
        kv::log("CMainScenePanel: the layout has no city_bg_img");
        return;
    }
    cityBg_->addTouchEventListener(kv::ui::TouchEventType::Ended, [](Widget*) {});
    cityBg_->setWidgetZOrder(-1);

    // 3. The battle button.
    if (!rightBottom_) rightBottom_ = CRightBottomFrame::create();
    if (rightBottom_) {
        rightBottom_->getRoot()->setPosition(0, 0);
        // The frame is kept if one exists already, so its root is added only while it has no
        // parent.
        if (!rightBottom_->getRoot()->getParent()) cityImg_->addChild(rightBottom_->getRoot());
    }

    // 4, 5. The loudspeaker line and the chat bar.
    runSnippet("require 'ceremony/mcplugin/loudspeakpanel'");
    executeVoidFunc("createLoudSpeakPanel", "x", cityImg_);
    runSnippet("ChatMainPanel:show()");

    // 6. Buildings and their effects.
    wireBuildings();
    // Must come after wireBuildings, because the effects find their buildings in the list it
    // fills.
    addBuildingEffects();
    // 7. Birds fly over everything on the background.
    makeBirdLayer();
    // 8. Name plates, hidden until the scripts' checks show them.
    findPlates();
    // Asks once right away; the poll tick would otherwise bring the first state only after a whole
    // interval.
    CMainSceneMgr::GetInst()->requestBuildingStaus();
    // 9. Ticks.
    scheduleTicks();
    // 10. The background's lower-left corner at the panel's.
    kv::Rect box = cityBg_->getBoundingBox();
    // The position is that of the background's centre, so half the box puts its corner at the
    // origin: a box of 2000 by 1200 goes to (1000, 600).
    cityBg_->setPosition(box.size.width / 2, box.size.height / 2);
    // 11.
    GreyBuildingPlates();
}

void CMainScenePanel::wireBuildings() {
    // Emptied first, so wiring again does not leave entries for old widgets.
    buildings_.clear();
    for (const Building& b : kBuildings) {
        Widget* w = GetChilderByName(b.widget);
        if (!w) {
            kv::log("CMainScenePanel: the layout has no %s", b.widget);
            continue;
        }
        buildings_.emplace_back(b.widget, w);
        if (b.actionTag) w->setActionTag(b.actionTag);
        if (b.hasZ) w->setWidgetZOrder(b.z);
        auto* button = dynamic_cast<kv::ui::Button*>(w);
        if (button) Snd::addSoundIdToButton(button, kClickSound);
        if (b.open) {
            // The function pointer is copied out of the table row, so the listener holds no
            // reference to the loop variable.
            void (*open)() = b.open;
            w->addTouchEventListener(kv::ui::TouchEventType::Ended, [open](Widget*) { open(); });
            continue;
        }
        farm_ = button;
        w->setLongPressEnabled(true);
        // A touch on the farm may end in any of these three ways, and each counts as a harvest
        // try. If one touch reports two of them, the second sends nothing while the first request
        // is still running, because RequestHarvest refuses.
        w->addTouchEventListener([this](Widget* sender, kv::ui::TouchEventType type) {
            using T = kv::ui::TouchEventType;
            if (type == T::Ended || type == T::Canceled || type == T::LongPressEnded)
                onFarmTouched(sender->getTouchStartPos());
        });
    }
}

void CMainScenePanel::addBuildingEffects() {
    for (const Effect& e : kEffects) {
        Widget* building = GetBuilding(e.building);
        if (!building) continue;
        kv::Node* effect = CityHooks::instance().MakeUIEffect(e.name);
        if (!effect) continue;
        effect->setScale(e.scale);
        // The table gives the building's own coordinates (from its lower-left corner); button
        // children sit around the anchor.
        effect->setPosition(kv::Vec2(e.x, e.y) - building->getChildrenOrigin());
        building->addChild(effect);
    }
}

// Lays a widget over the background whose origin is the background's lower-left corner. Children
// of the background sit around its centre, hence the shift by half: for 2000 by 1200 the layer
// goes to (-1000, -600), and birds can use coordinates from (0, 0) to (2000, 1200).
void CMainScenePanel::makeBirdLayer() {
    const kv::Size size = cityBg_->getContentSize();
    birdLayer_ = Widget::create();
    birdLayer_->setAnchorPoint(kv::Vec2(0, 0));
    birdLayer_->setPosition(-size.width / 2, -size.height / 2);
    birdLayer_->setSize(size);
    cityBg_->addChild(birdLayer_, 999);
}

// Fills the list that getPlate searches. A plate missing from the layout is left out, and the show
// and hide calls for its light then do nothing.
void CMainScenePanel::findPlates() {
    plates_.clear();
    for (const char* name : kPlates) {
        Widget* plate = GetChilderByName(name);
        if (!plate) continue;
        plate->setVisible(false);
        plate->setWidgetZOrder(200);
        plates_.emplace_back(name, plate);
    }
}

Widget* CMainScenePanel::getPlate(const std::string& name) const {
    for (const auto& p : plates_)
        if (p.first == name) return p.second;
    return nullptr;
}

Widget* CMainScenePanel::GetBuilding(const std::string& name) const {
    for (const auto& b : buildings_)
        if (b.first == name) return b.second;
    return nullptr;
}

void CMainScenePanel::scheduleTicks() {
    // Dropping the old ticks first makes this callable at any time without doubling them, and lets
    // newly read intervals take effect.
    unscheduleTicks();
    kv::Scheduler& s = kv::Director::instance().getScheduler();
    float check = getGlobalFloatValue("CheckBuildingStatusInterval", 30);
    // Written as a negated comparison so that NaN is replaced as well as zero and negative values.
    if (!(check > 0)) check = 30;
    float poll = getGlobalFloatValue("RequestBuildingStatusInterval", 60);
    if (!(poll > 0)) poll = 60;
    s.schedule([this](float) { checkBuildingStatus(); }, this, kCheckTick, check);
    s.schedule([this](float) { pollBuildingStatus(); }, this, kPollTick, poll);
    s.schedule([this](float) { birdTick(); }, this, kBirdTickKey, kBirdTick);
}

void CMainScenePanel::unscheduleTicks() {
    kv::Scheduler& s = kv::Director::instance().getScheduler();
    s.unschedule(kCheckTick, this);
    s.unschedule(kPollTick, this);
    s.unschedule(kBirdTickKey, this);
}

// One key is enough to ask about, because the three ticks are always scheduled and unscheduled
// together.
bool CMainScenePanel::areTicksScheduled() const {
    return kv::Director::instance().getScheduler().isScheduled(kCheckTick, this);
}

void CMainScenePanel::GreyBuildingPlates() {
    const int level = PlayerCore::getPlayerLevel();
    for (const PlateLevel& p : kPlateLevels) {
        const int open = getGlobalIntValue(p.key, -1);
        auto* plate = dynamic_cast<kv::ui::ImageView*>(GetChilderByName(p.plate));
        if (!plate) continue;
        // The opening level itself is not grey: with 12 configured, level 11 is grey and level 12
        // is not. A key falling back to -1 leaves the plate in colour for any level from 0 up.
        const bool grey = level < open;
        plate->setGray(grey);
        if (auto* title = dynamic_cast<kv::ui::ImageView*>(plate->findChildByName("title_ico")))
            title->setGray(grey);
    }
}

// Runs the script checks for the buildings the player's level has opened; the smelter's check has
// no level test. Food and gold are left out while a harvest is pending, so a check cannot bring
// back the farm flag that onFarmTouched has just hidden.
void CMainScenePanel::checkBuildingStatus() {
    const int level = PlayerCore::getPlayerLevel();
    auto open = [level](const char* key) { return level >= getGlobalIntValue(key, -1); };
    if (!harvestPending_) runCheck("checkFood()");
    if (!harvestPending_) runCheck("checkGold()");
    if (open("TowerOpenLevel")) runCheck("checkTower()");
    if (open("MineOpenLevel")) runCheck("checkMine()");
    if (open("RankOpenLevel")) runCheck("checkRank()");
    runCheck("checkRongLian()");
    if (open("GetGodRoleOpenLevel")) runCheck("checkFreeSolicit()");
    if (open("TrainingOpenLevel")) runCheck("checkTrain()");
}

void CMainScenePanel::pollBuildingStatus() {
    CMainSceneMgr::GetInst()->requestBuildingStausSchedul();
}

// Brings the screen up to date on every show: the frames' state first, then the building checks
// without waiting for the tick, then the chat, the zoom and the player guide. OnHide stops the
// ticks, so a later show has to start them again; after a first Init they are already running.
void CMainScenePanel::OnShow() {
    UpdateStatus(false, false, false, true);
    checkBuildingStatus();
    runSnippet(
        "require ('ceremony/checkStatus') \t\tcheckBag() \t\tcheckHero() \t\tcheckDragonBall()"
        "\t\tcheckShopRole()");
    runSnippet("ChatMainPanel_updateCloseBtnVis()");
    CityHooks::instance().ChatViewShown(this);
    executeVoidFunc("updateVisibilityByLevelRestrict_CurrencyFrame", "s", "_mainCityPlugin1");
    if (cityBg_) {
        // Asks only for a panel manager that already exists, so showing the city never creates
        // one.
        if (CUIManager* ui = CUIManager::existingInstance()) {
            if (cityBg_->getScale() != ui->focusScaleMin()) ui->scaleFocusToMinimum();
        }
    }
    // The ticks run between show and hide.
    if (cityBg_ && !areTicksScheduled()) scheduleTicks();
    runSnippet("require ('ceremony/data/player_guide_data')");
    executeVoidFunc("mainsceneOnShowAPI", "");
}

void CMainScenePanel::OnHide() {
    unscheduleTicks();
    CityHooks::instance().ChatViewHidden(this);
}

void CMainScenePanel::onPanelDestroyed(kv::Ref* object) {
    // The ticks go first, since their callbacks use the widgets that are about to disappear.
    // ChatPanelsReset follows forgetWidgets, so whatever it triggers finds null pointers here and
    // not dead widgets.
    unscheduleTicks();
    CityHooks::instance().ChatViewHidden(this);
    forgetWidgets();
    CityHooks::instance().ChatPanelsReset();
    IBasePanel::onPanelDestroyed(object);
}

// Drops the borrowed pointers and the lists built from them; the null tests elsewhere rely on
// this. Only rightBottom_ is an owned reference, and resetting it makes the next Init create a new
// battle button frame.
void CMainScenePanel::forgetWidgets() {
    cityImg_ = nullptr;
    cityBg_ = nullptr;
    farm_ = nullptr;
    buildings_.clear();
    plates_.clear();
    birdLayer_ = nullptr;
    birds_.clear();
    rightBottom_.reset();
}

// The background is what scrolls and zooms; the result is null until Init has found it and again
// after the widgets are gone.
Widget* CMainScenePanel::GetScrollFocus(bool* scaleToMinimum) {
    if (scaleToMinimum) *scaleToMinimum = false;
    return cityBg_;
}

void CMainScenePanel::updateLoudSpeaker(const std::string& name, const std::string& content) {
    (void)name;
    (void)content;
}

// --- lights and plates

void CMainScenePanel::showLight(const char* plateName) {
    Widget* plate = getPlate(plateName);
    if (!plate) return;
    Widget* light = plate->findChildByName("light_ico");
    Widget* mark = plate->findChildByName("new_ico");
    if (!light || !mark) return;
    // The checks can ask for the same light again and again; without this stop each request would
    // add another rotation and the light would spin faster. One rotation makes a quarter turn in
    // 0.5 s, a full turn in 2 s.
    light->stopAllActions();
    light->setVisible(true);
    mark->setVisible(true);
    light->runAction(kv::RepeatForever::create(kv::RotateBy::create(0.5, 90)));
}

void CMainScenePanel::hideLight(const char* plateName) {
    Widget* plate = getPlate(plateName);
    if (!plate) return;
    Widget* light = plate->findChildByName("light_ico");
    Widget* mark = plate->findChildByName("new_ico");
    if (!light || !mark) return;
    light->stopAllActions();
    light->setVisible(false);
    mark->setVisible(false);
}

void CMainScenePanel::showFoodFlag(bool full) {
    // The mark's picture is set before the light is shown, and is chosen anew on each call, so a
    // full farm can go back to the ordinary mark.
    if (Widget* plate = getPlate("farm_title_bg_ico")) {
        if (auto* mark = dynamic_cast<kv::ui::ImageView*>(plate->findChildByName("new_ico")))
            mark->loadTexture(full ? "uires/ui_3rd/common/image/full_point.png"
                                   : "uires/ui_3rd/common/image/new_point.png");
    }
    showLight("farm_title_bg_ico");
}
void CMainScenePanel::hideFoodFlag() {
    hideLight("farm_title_bg_ico");
}
void CMainScenePanel::showMineFlag() {
    showLight("mine_title_bg_ico");
}
void CMainScenePanel::hideMineFlag() {
    hideLight("mine_title_bg_ico");
}
void CMainScenePanel::showRankFlag() {
    showLight("rank_title_bg_ico");
}
void CMainScenePanel::hideRankFlag() {
    hideLight("rank_title_bg_ico");
}
void CMainScenePanel::showSemltFlag() {
    showLight("smelt_title_bg_ico");
}
void CMainScenePanel::hideSemltFlag() {
    hideLight("smelt_title_bg_ico");
}
void CMainScenePanel::showFreeSolicitFlag() {
    showLight("tavern_title_bg_ico");
}
void CMainScenePanel::hideFreeSolicitFlag() {
    hideLight("tavern_title_bg_ico");
}
void CMainScenePanel::showTrainingFlag() {
    showLight("training_title_bg_ico");
}
void CMainScenePanel::hideTrainingFlag() {
    hideLight("training_title_bg_ico");
}
void CMainScenePanel::showTowerFlag() {
    showLight("tower_title_bg_ico");
}
void CMainScenePanel::hideTowerFlag() {
    hideLight("tower_title_bg_ico");
}
void CMainScenePanel::showEquipFlag() {
    showLight("equip_title_bg_ico");
}
void CMainScenePanel::hideEquipFlag() {
    hideLight("equip_title_bg_ico");
}

void CMainScenePanel::ShowBuildsName() {
    for (const char* name :
         {"legion_title_bg_ico", "shop_title_bg_ico", "training_title_bg_ico", "tower_title_bg_ico",
          "farm_title_bg_ico", "smelt_title_bg_ico", "tavern_title_bg_ico", "equip_title_bg_ico",
          "rank_title_bg_ico", "mine_title_bg_ico"}) {
        // Searched below the background on each call and not through plates_, so it works from the
        // live widget tree and does nothing once cityBg_ is null.
        Widget* plate = cityBg_ ? cityBg_->findChildByName(name) : nullptr;
        if (plate && !plate->isVisible()) plate->setVisible(true);
    }
}

void CMainScenePanel::HideBuildsName() {
    // The town plate is in this list but not in that of ShowBuildsName, so showing the names again
    // does not bring it back.
    for (const char* name :
         {"legion_title_bg_ico", "shop_title_bg_ico", "training_title_bg_ico", "tower_title_bg_ico",
          "farm_title_bg_ico", "smelt_title_bg_ico", "tavern_title_bg_ico", "equip_title_bg_ico",
          "rank_title_bg_ico", "mine_title_bg_ico", kTownPlate}) {
        Widget* plate = cityBg_ ? cityBg_->findChildByName(name) : nullptr;
        if (plate && plate->isVisible()) plate->setVisible(false);
    }
}

// --- buildings

void CMainScenePanel::OnClickTavern() {
    onClickTavern();
}

kv::ui::Button* CMainScenePanel::GetDuplicateBtn() const {
    return rightBottom_ ? rightBottom_->getDuplicateBtn() : nullptr;
}

Widget* CMainScenePanel::getCurrencyFrame() const {
    return GetChilderByName("currency-frame-x13");
}

// Passes the flags to both script frames as ints, one for each "b" in the format. The fourth flag
// reaches only the currency frame.
void CMainScenePanel::UpdateStatus(bool a, bool b, bool c, bool d) {
    executeVoidFunc("updateState_CurrencyFrame", "sbbbb", "_mainCityPlugin1", int(a), int(b),
                    int(c), int(d));
    executeVoidFunc("updateState_PlayerInfoFrame", "sbbb", "_mainCityPlayerInfo", int(a), int(b),
                    int(c));
}

void CMainScenePanel::onFarmTouched(const kv::Vec2& start) {
    // Stored before any test, so it holds the start of the latest touch even when no harvest
    // follows.
    harvestStart_ = start;
    const unsigned grown = unsigned(CUserdata::GetInst()->getServerTime()) -
                           unsigned(CUserdata::GetInst()->getFarmTime());
    // Exactly 360 seconds are not enough. With a farm time of 1000, a touch at server time 1360
    // does nothing and one at 1361 sends the harvest.
    if (grown <= CMainSceneMgr::kFarmGrowSeconds) return;
    // Pending only once the request is out: a dropped one would keep the checks off for good.
    if (!CMainSceneMgr::GetInst()->RequestHarvest()) return;
    harvestPending_ = true;
    // Hidden at once, without waiting for the server's answer.
    if (Widget* plate = getPlate("farm_title_bg_ico")) plate->setVisible(false);
    hideFoodFlag();
    CSoundMgr::GetInst()->PlayGameSound(kFoodSound);
    kv::Scheduler& s = kv::Director::instance().getScheduler();
    if (s.isTargetPaused(this)) s.resumeTarget(this);
    UpdateStatus(false, false, false, true);
}

// --- birds

void CMainScenePanel::birdTick() {
    // A new flock waits until the last bird of the previous one has landed and been removed from
    // the list.
    if (!birds_.empty() || !birdLayer_) return;
    // Values 40 to 100 go on, so with the default generator about 61 of 100 ticks start a flock.
    if (randomIn(1, 100) <= 39) return;
    startFlock();
}

// Picks an edge and a start point, then sends a leader and up to two followers. For a layer 1200
// high, side 1 starts on the bottom edge at x from 400 to 1000, and side 2 on the right edge at y
// from 200 to 600. A layer too low for a range uses its lower bound through randomIn.
void CMainScenePanel::startFlock() {
    const kv::Size size = birdLayer_->getContentSize();
    const int w = int(size.width), h = int(size.height);
    (void)w;
    const int side = randomIn(1, 2);
    kv::Vec2 start = side == 1 ? kv::Vec2(float(randomIn(400, h - 200)), 0)
                               : kv::Vec2(size.width, float(randomIn(200, h - 600)));
    launchBird(start, side, true);
    // The third bird depends on the second. With the default generator a second comes in 61 of 100
    // flocks and a third in 41 of 100 of those, which gives one bird in 39%, two in about 36% and
    // three in about 25%.
    if (randomIn(1, 100) > 39) {
        launchBird(start + kv::Vec2(24, -30), side, false);
        if (randomIn(1, 100) >= 60) launchBird(start + kv::Vec2(50, -14), side, false);
    }
}

void CMainScenePanel::launchBird(const kv::Vec2& start, int side, bool leader) {
    const kv::Size size = birdLayer_->getContentSize();
    // Each bird gets its own end from its own start, so followers keep apart from the leader along
    // the way.
    const kv::Vec2 end = flightEnd(side, start, size);
    kv::Sprite* bird = kv::Sprite::create();
    bird->setPosition(start);
    bird->setScale(leader ? 1.5f : 1.2f);
    birdLayer_->addChild(bird);
    birds_.push_back(bird);
    if (kv::Animation* flap = birdAnimation())
        bird->runAction(kv::RepeatForever::create(kv::Animate::create(flap)));
    // The flight time follows from the distance, so birds on long and short routes move at the
    // same speed.
    const float distance = start.distance(end);
    bird->runAction(kv::Sequence::create(
        kv::MoveTo::create(distance / kBirdSpeed, end), kv::CallFunc::create([this, bird] {
            // The bird leaves the list before it leaves its parent, since removal may destroy it
            // and birds_ holds plain pointers. Once the list is empty, birdTick can start another
            // flock.
            birds_.erase(std::remove(birds_.begin(), birds_.end(), bird), birds_.end());
            bird->removeFromParent();
        })));
}
