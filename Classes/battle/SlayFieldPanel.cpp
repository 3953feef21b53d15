/*
 * Plays a battle report on screen, round by round and turn by turn. Init binds the layout's
 * widgets, PlayAgain rebuilds the field from the report, and a timer takes the panel from ready to
 * playing. An attack becomes command queues on the legions involved; the panel counts the legions
 * that report a start and goes on when the count is back at zero. Dialogue and fades call
 * continuePlay themselves, and a cut-in starts its turn when it is over. The legions belong to
 * fieldContainer_, while the two team maps hold bare pointers keyed by square.
 */
#include "Classes/battle/SlayFieldPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Classes/anim/AnimationSpr.h"
#include "Classes/anim/PosAniMgr.h"
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleGrid.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/CoreBattle.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/battle/HeroTip.h"
#include "Classes/battle/SkillEffect.h"
#include "Classes/data/GameConfig.h"
#include "Classes/data/GameDataMgr.h"
#include "Classes/data/MonsterInfo.h"
#include "Classes/data/TextFormat.h"
#include "Classes/data/VipProfile.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/Prompt.h"
#include "Classes/util/Snd.h"
#include "Classes/util/SoundIds.h"
#include "Classes/util/SoundMgr.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"
#include "engine/settings/UserSettings.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/texture/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"

namespace {

using kv::ui::Widget;

const char* const kStartTimer = "slayfield.start";
const char* const kSpeedKey = "slayFieldSpeedMode";
const char* const kEffectKey = "slayFieldEffectMode";
const char* const kSceneDir = "uires/ui_3rd/common/function/battle_scene/";
constexpr int kMaxRounds = 15;

std::string scenePicture(const char* name) {
    return std::string(kSceneDir) + name;
}

int playerLevel() {
    return PlayerCore::getPlayerLevel();
}

// The decimal value of a global text; 0 when missing.
int configLevel(const char* key) {
    const char* v = CGameConfig::GetInst()->GetStrValue(key);
    return v ? std::atoi(v) : 0;
}

void prompt(const std::string& text) {
    kv::log("battle field prompt: %s", text.c_str());
    popGamePrompt(text.c_str());
}

// A local text used as a format, cut to the 127 characters a prompt holds.
template <class... Args>
std::string promptText(const char* key, const Args&... args) {
    char buf[128];
    FormatTextTo(buf, sizeof buf, LocalTextFormatSource(key), args...);
    return buf;
}

// Every delay scales with the unit time at the moment it is queued.
kv::DelayTime* unitDelay(float seconds) {
    return kv::DelayTime::create(seconds > 0 ? seconds : 0);
}

const char* sideName(bool left) {
    return left ? "L" : "R";
}

}  // namespace

SlayFieldPanel::~SlayFieldPanel() {
    // The scheduled lambdas hold a bare this, so they have to go before the panel does.
    // flashAnimation_ carries the reference taken in buildFlash.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
    if (flashAnimation_) flashAnimation_->release();
}

// ---- opening

void SlayFieldPanel::Init() {
    // Marks that this panel has its own unit time entry. onPanelDestroyed pops one only while the
    // flag is set, which keeps the two calls paired.
    initialised_ = true;
    // 1, 2: the speed of this battle (the stack entry goes with the panel).
    DuplicateUnitTime();
    CSoundMgr::GetInst()->PlayGameBGM(E_BATTLE_BGM);
    // Kept in openLevel_ because updateSpeedButton and the prompt in onClickPlaySpeed use the same
    // level later. Below it the battle starts in mode 0 and the stored settings are not read; from
    // that level on, missing settings give mode 0 and effects on.
    openLevel_ = configLevel("SpeedOfBattleOpenLev");
    if (playerLevel() < openLevel_) {
        SetBattlePlaySpeedMode(0);
    } else {
        kv::UserSettings& settings = kv::UserSettings::instance();
        SetBattlePlaySpeedMode(settings.getInteger(kSpeedKey, 0));
        SetFightEffectOn(settings.getBool(kEffectKey, true));
    }
    // 3.
    SyncPreloadedAnimations();
    // 4.
    findWidgets();
    // The order counts: findWidgets has filled the pointers that the following steps use and has
    // made fieldContainer_, which adjustPositions then places.
    wireControls();
    // 5.
    adjustPositions();
    updateSpeedButton();
    updateEffectButton();
    wireSquares();
    if (Widget* buttons = GetChilderByName("btn_img")) buttons->setVisible(true);
    updateSkipVisibility();
    // 6, 7.
    buildFlash();
    setupDialogue();
}

// Looks the widgets up by name. One that is missing, or is of another class than its cast asks
// for, leaves a null pointer, so code using these members has to test them first; the panel then
// runs without that part.
void SlayFieldPanel::findWidgets() {
    const kv::Size win = kv::Director::instance().getWinSize();
    background_ = GetChilderByName("batlle_bg_img");
    topPanel_ = GetChilderByName("user_name_pl");
    gridPanel_ = GetChilderByName("grid_pl");
    roundsPanel_ = GetChilderByName("rounds_pl");
    playBtn_ = dynamic_cast<kv::ui::Button*>(GetChilderByName("play_btn"));
    displayBtn_ = dynamic_cast<kv::ui::Button*>(GetChilderByName("display_btn"));
    jumpBtn_ = dynamic_cast<kv::ui::Button*>(GetChilderByName("jump_btn"));
    leftBar_ = dynamic_cast<kv::ui::LoadingBar*>(GetChilderByName("haemal_strand_left_bar"));
    rightBar_ = dynamic_cast<kv::ui::LoadingBar*>(GetChilderByName("haemal_strand_right_bar"));
    leftName_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("name_left_tx"));
    rightName_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("name_right_tx"));
    leftHead_ = dynamic_cast<kv::ui::ImageView*>(GetChilderByName("head_left_img"));
    rightHead_ = dynamic_cast<kv::ui::ImageView*>(GetChilderByName("head_right_img"));
    white_ = GetChilderByName("white_img");
    black_ = GetChilderByName("black_img");
    skillNameBg_ = GetChilderByName("skill_name_bg_img");
    skillName_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("skill_name_label"));
    for (int i = 0; i < 3; ++i) {
        char name[16];
        // The layout counts from 1, so rolePictures_[0] is role_1_img.
        std::snprintf(name, sizeof name, "role_%d_img", i + 1);
        rolePictures_[i] = GetChilderByName(name);
    }
    dialogue_ = GetChilderByName("dialog_screen_img");
    dialogueText_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("dialog_label"));
    speaker_ = dynamic_cast<kv::ui::ImageView*>(GetChilderByName("role_img"));
    speakerName_ = dynamic_cast<kv::ui::Label*>(GetChilderByName("talk_name_label"));
    downArrow_ = GetChilderByName("down_arrow_img");

    for (Widget* w : {white_, black_}) {
        if (auto* image = dynamic_cast<kv::ui::ImageView*>(w)) image->setScale9Enabled(true);
        if (w) w->setSize(win);
    }
    if (white_) {
        white_->setAnchorPoint(kv::Vec2(0, 0));
        white_->setPosition(0, 0);
    }
    if (black_) {
        black_->setAnchorPoint(kv::Vec2(0, 0.5f));
        black_->setPosition(0, win.height / 2);
    }
    if (skillName_) skillName_->setTextAreaSize(kv::Size(60, 300));
    for (kv::ui::LoadingBar* bar : {leftBar_, rightBar_})
        if (bar) bar->setPercent(100);
    // Without a background there is no container either, and adjustPositions and InitiateField
    // then return early.
    if (!background_) {
        kv::log("SlayFieldPanel: the layout has no batlle_bg_img");
        return;
    }
    // Made once, so a second call does not lay another container over the first. As a child of the
    // background it moves along when shakeBackground shakes that, and the legions with it.
    if (!fieldContainer_) {
        fieldContainer_ = kv::Node::create();
        fieldContainer_->setContentSize(background_->getContentSize());
        background_->addChild(fieldContainer_, kContainerZ);
    }
    if (gridPanel_) gridPanel_->setWidgetZOrder(2);
}

void SlayFieldPanel::wireControls() {
    struct Control {
        kv::ui::Button* button;
        void (SlayFieldPanel::*handler)();
    };
    const Control controls[] = {{playBtn_, &SlayFieldPanel::onClickPlaySpeed},
                                {displayBtn_, &SlayFieldPanel::onClickEffectOn},
                                {jumpBtn_, &SlayFieldPanel::OnClickIgnore}};
    for (const Control& c : controls) {
        if (!c.button) continue;
        Snd::addSoundIdToButton(c.button, kClickSound);
        // Copied out of the loop's reference: the lambda outlives the local table and must not
        // reach into it.
        auto handler = c.handler;
        c.button->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                        [this, handler](Widget*) { (this->*handler)(); });
    }
}

// Places background, top panel and container from one layout calculation, in which a missing top
// panel counts as size zero. GetPositionByIndex reads the container's position, so this has to run
// before InitiateField puts legions on their squares.
void SlayFieldPanel::adjustPositions() {
    if (!background_) return;
    const kv::Size win = kv::Director::instance().getWinSize();
    const kv::Size container = fieldContainer_ ? fieldContainer_->getContentSize() : kv::Size();
    const BattleFieldLayout l =
        CalcBattleFieldLayout(win, background_->getContentSize(),
                              topPanel_ ? topPanel_->getContentSize() : kv::Size(), container);
    background_->setAnchorPoint(kv::Vec2(0, 0));
    background_->setPosition(l.background);
    if (topPanel_) {
        topPanel_->setAnchorPoint(kv::Vec2(0, 0));
        topPanel_->setPosition(l.top);
    }
    if (fieldContainer_) fieldContainer_->setPosition(l.container);
}

// Makes each square it finds a press-and-hold area for the hero tip: touching down opens the tip,
// lifting the finger or a cancelled touch closes it.
void SlayFieldPanel::wireSquares() {
    if (!gridPanel_) return;
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        for (int i = 0; i < kBattleGridSize; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, left ? "squares_left_%d_ico" : "squares_right_%d_ico",
                          i);
            Widget* square = gridPanel_->findChildByName(name);
            if (!square) continue;
            // Left squares get 2000 + i and right ones 2100 + i, so right square 3 becomes 2103.
            square->setActionTag((left ? 2000 : 2100) + i);
            square->setTouchEnabled(true);
            square->addTouchEventListener([this, i, left](Widget*, kv::ui::TouchEventType type) {
                if (type == kv::ui::TouchEventType::Began) onSquarePressed(i, left);
                if (type == kv::ui::TouchEventType::Ended ||
                    type == kv::ui::TouchEventType::Canceled)
                    closeHeroTip();
            });
        }
    }
}

// Builds the flash of the cut-in from up to 14 pictures shown 1/14 s each, so a full set lasts one
// second. Pictures that do not load are dropped, which shortens the flash; with none left
// flashAnimation_ stays null and showScreenEffect leaves the flash out.
void SlayFieldPanel::buildFlash() {
    if (flashAnimation_) return;
    std::vector<kv::Ref*> frames;
    for (int i = 0; i < 14; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "animation/effect/%d.png", i);
        kv::Texture2D* texture = kv::TextureCache::instance().addImage(path);
        if (texture) frames.push_back(kv::SpriteFrame::createWithTexture(texture));
    }
    if (frames.empty()) return;
    flashAnimation_ = kv::Animation::create(frames, 1.0f / 14);
    // Held for all later cut-ins; the destructor releases it.
    flashAnimation_->retain();
}

// Stretches the dialogue over the whole window, so that a touch anywhere on it reaches
// onDialogueTouched. It stays hidden until showDialogue finds a line to show.
void SlayFieldPanel::setupDialogue() {
    if (!dialogue_) return;
    const kv::Size win = kv::Director::instance().getWinSize();
    dialogue_->setVisible(false);
    dialogue_->setSize(win);
    dialogue_->setTouchEnabled(true);
    dialogue_->addTouchEventListener(kv::ui::TouchEventType::Ended,
                                     [this](Widget*) { onDialogueTouched(); });
    if (Widget* bg = GetChilderByName("dialog_bg_img")) {
        if (auto* image = dynamic_cast<kv::ui::ImageView*>(bg)) image->setScale9Enabled(true);
        bg->setSize(win);
    }
    if (dialogueText_) dialogueText_->setTextAreaSize(kv::Size(520, 100));
    if (Widget* content = GetChilderByName("content_bg_img")) {
        if (auto* image = dynamic_cast<kv::ui::ImageView*>(content)) image->setScale9Enabled(true);
        content->setSize(kv::Size(win.width, 154));
        content->setAnchorPoint(kv::Vec2(0, 0));
        content->setPosition(0, 0);
    }
    if (Widget* name = GetChilderByName("name_bg_img")) name->setPosition(win.width / 2, 152);
}

void SlayFieldPanel::OnShow() {
    // A re-show (a message box closed on top of it) must not restart a battle that is past
    // its start.
    shown_ = true;
    // PlayAgain arms the timer only when the panel is already shown. Between the two, a battle
    // starts half a second after both loading and showing are done, whichever comes last.
    if (state_ == E_READY) armStartTimer(0.5f);
    Snd::activateSndEffect();
    updateSkipVisibility();
    updateSpeedButton();
}

// An unreal battle hides the button. Otherwise it is shown from SkipFightLevel on; below that
// level its visibility is left as it was, and OnClickIgnore checks the level again on a press.
void SlayFieldPanel::updateSkipVisibility() {
    if (!jumpBtn_) return;
    const bool allowed = playerLevel() >= configLevel("SkipFightLevel");
    if (unreal_) {
        jumpBtn_->setVisible(false);
    } else if (allowed) {
        jumpBtn_->setVisible(true);
    }
}

// Refreshes speedAccessible_, which onClickPlaySpeed relies on, and forces mode 0 while the level
// is too low. The picture shows what a press would switch to: in mode 0 the button carries
// quick_play.png.
void SlayFieldPanel::updateSpeedButton() {
    speedAccessible_ = playerLevel() >= openLevel_;
    if (!speedAccessible_) SetBattlePlaySpeedMode(0);
    if (!playBtn_) return;
    playBtn_->setBright(speedAccessible_);
    const std::string picture =
        scenePicture(GetBattlePlaySpeedMode() == 0 ? "quick_play.png" : "normal_play.png");
    playBtn_->loadTextures(picture, picture, picture);
}

void SlayFieldPanel::updateEffectButton() {
    if (!displayBtn_) return;
    // Here too the picture names the action, not the state: with effects on it is hide_effect.png.
    const std::string picture =
        scenePicture(IsFightEffectOn() ? "hide_effect.png" : "show_effect.png");
    displayBtn_->loadTextures(picture, picture, picture);
}

void SlayFieldPanel::HideSkipBtn() {
    if (jumpBtn_) jumpBtn_->setVisible(false);
}

// ---- loading

void SlayFieldPanel::PlayBattle(const CBattleReport& report, bool unreal) {
    // Set before LoadBattle, because pickBackground reads it while the field is being built.
    unreal_ = unreal;
    for (Widget* w : {static_cast<Widget*>(playBtn_), static_cast<Widget*>(displayBtn_),
                      static_cast<Widget*>(jumpBtn_)})
        if (w) w->setVisible(!unreal);
    LoadBattle(report);
}

void SlayFieldPanel::LoadBattle(const CBattleReport& report) {
    // The panel plays its own copy. currentRound_ and currentTurn_ point into that copy, so
    // replacing it has to be followed by PlayAgain, which clears both.
    report_ = report;
    PlayAgain();
}

// Puts the panel back to the start of report_: talks reset, bars full, field rebuilt, counters
// cleared, state ready. It serves the first showing and replays alike, so it begins by dropping a
// start timer left from an earlier run.
void SlayFieldPanel::PlayAgain() {
    kv::Director::instance().getScheduler().unschedule(kStartTimer, this);
    report_.ResetTalks();
    if (dialogue_) dialogue_->setVisible(false);
    setHeadInfo();
    for (kv::ui::LoadingBar* bar : {leftBar_, rightBar_})
        if (bar) bar->runToPercent(100, 0);
    atkHealthTotal_ = float(report_.atk_team_health);
    defHealthTotal_ = float(report_.def_team_health);
    atkHealthNow_ = float(std::max(report_.atk_team_health, 1));
    defHealthNow_ = float(std::max(report_.def_team_health, 1));
    // For these two origins the right bar measures against the boss's or the team's total blood
    // instead of the health the report starts with. With 2599 of 10000 the bar begins at 25, the
    // fraction being cut.
    int bossTotal = 0;
    if (fromPlace_ == E_BATTLE_FROM_BOSS && report_.boss_blood > 0) bossTotal = report_.boss_blood;
    if (fromPlace_ == E_BATTLE_FROM_TOTAL_BLOOD && report_.def_total_blood > 0)
        bossTotal = report_.def_total_blood;
    if (bossTotal > 0) {
        defHealthTotal_ = float(bossTotal);
        if (rightBar_) rightBar_->runToPercent(float(int(defHealthNow_ / bossTotal * 100)), 0);
    }
    // A bar's 100 % must never be 0 (a report without team health).
    atkHealthTotal_ = std::max(atkHealthTotal_, 1.0f);
    defHealthTotal_ = std::max(defHealthTotal_, 1.0f);
    // A run broken off in mid-turn may leave legions in the count that are removed below. The
    // count has to begin at zero, or the next turn might never be seen as done.
    activeCount_ = 0;
    pickBackground();
    clearField();
    InitiateField(report_.atk_team, true);
    InitiateField(report_.def_team, false);
    nextRound_ = nextTurn_ = 0;
    // -1 stands for no round yet. updateRoundNum compares the star limits with curRound_, so the
    // reset has to come before that call.
    curRound_ = curTurn_ = -1;
    currentRound_ = nullptr;
    currentTurn_ = nullptr;
    resultShown_ = false;
    commandLog_.clear();
    playedTurns_ = 0;
    // Stopped first, because setResume(true) leaves a playing panel alone; the two steps together
    // give E_READY from any state.
    state_ = E_STOPPED;
    setResume(true);
    updateRoundNum(true);
    // A replay on a field already on screen gets no OnShow to start it.
    if (shown_ && state_ == E_READY) armStartTimer(0.5f);
}

// The attacker's picture comes from atk_headpic when the report has one, else from the player's
// own object. An id is tried as a role card first; when that lookup yields no card the cast gives
// null and the monster picture is taken. An empty picture name leaves the head as it is.
void SlayFieldPanel::setHeadInfo() {
    std::string left;
    if (!report_.atk_headpic.empty()) {
        const int id = std::atoi(report_.atk_headpic.c_str());
        auto* card = dynamic_cast<CVXRoleCardObject*>(
            CVXObjectManager::GetInst()->GetVXObject(id, OBJECT_TYPE_ROLE_CARD));
        left = card ? card->GetRoleIcon(2) : getMonsterRes(id, 0);
    } else if (CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject()) {
        left = self->GetBattleRoleIco();
    }
    auto* rightCard = dynamic_cast<CVXRoleCardObject*>(
        CVXObjectManager::GetInst()->GetVXObject(report_.def_headpic, OBJECT_TYPE_ROLE_CARD));
    const std::string right =
        rightCard ? rightCard->GetRoleIcon(2) : getMonsterRes(report_.def_headpic, 0);
    if (leftName_) leftName_->setText(report_.atk_name);
    if (rightName_) rightName_->setText(CGameDataMgr::GetTextForCfg(report_.def_name));
    if (leftHead_ && !left.empty()) leftHead_->loadTexture(left);
    if (rightHead_) {
        if (!right.empty()) rightHead_->loadTexture(right);
        rightHead_->setFlipX(true);
    }
}

// Chooses the picture by the place the battle was started from. When the config has no entry, or
// the place has no picture of its own, the name stays empty and the background already loaded is
// kept.
void SlayFieldPanel::pickBackground() {
    auto* bg = dynamic_cast<kv::ui::ImageView*>(background_);
    if (!bg) return;
    const CGameDataMgr* data = CGameDataMgr::GetInst();
    std::string picture;
    switch (fromPlace_) {
        case E_BATTLE_FROM_COPY_SCENE:
            if (const SbattlesCfg* b = data->getBattlesData(report_.battleId))
                picture = b->background;
            break;
        case E_BATTLE_FROM_RANKING:
            picture = scenePicture("battle_bg_rank.jpg");
            break;
        case E_BATTLE_FROM_ACTIVITY:
        case E_BATTLE_FROM_PROTECT:
        case E_BATTLE_FROM_ACTIVITY_2:
            if (const SactivityBattlesCfg* b = data->getActivityBattleData(report_.battleId))
                picture = b->background;
            break;
        case E_BATTLE_FROM_TOWER:
            if (const StowerCfg* t = data->getTowerData(report_.battleId)) picture = t->background;
            break;
        case E_BATTLE_FROM_DEFAULT:
            if (unreal_) picture = scenePicture("battle_bg_2.jpg");
            break;
        default:
            break;
    }
    if (picture.empty()) return;
    bg->loadTexture(picture);
    bg->setAnchorPoint(kv::Vec2(0, 0));
}

// The maps hold bare pointers to children of the container, so they are emptied together with it.
// The tip goes too, since it shows the numbers of one of these legions.
void SlayFieldPanel::clearField() {
    closeHeroTip();
    if (fieldContainer_) fieldContainer_->removeAllChildrenWithCleanup(true);
    attackers_.clear();
    defenders_.clear();
}

// Builds a legion for each report entry that lies on the grid and files it in the team's map under
// its square. The soldiers of the right team are built flipped.
void SlayFieldPanel::InitiateField(const BattleTeamMap& teamMap, bool leftTeam) {
    if (!fieldContainer_) return;
    for (const auto& [p, e] : teamMap) {
        if (!IsBattleGridPos(p)) continue;
        const int soldierType = PlayerCore::getSoldierTypeByID(e.id);
        // Ids above 1000 get the god type from PlayerCore, the others from the entry's awake
        // value; id 1000 itself still uses awake.
        const int godType = e.id > 1000 ? PlayerCore::getSoldierGodByID(e.id) : e.awake;
        CLegion* legion = CLegion::create(leftTeam);
        CLegion::decorateLegionWithName(legion, leftTeam, e.id);
        legion->updateRoleId(e.id);
        legion->updateInitStatus(e.health, e.power);
        legion->SetData(soldierType, godType, p, e);
        legion->InitSoldiers(e.soldier_level, !leftTeam);
        legion->InitBar(leftTeam);
        legion->setPosition(GetPositionByIndex(p, leftTeam, false));
        // The key of the report entry. onSquarePressed finds the entry through it even after a
        // hit-back has filed the legion under another square.
        legion->setSlotIndex(p);
        legion->setScale(godType < 1 ? 0.8f : 1.0f);
        fieldContainer_->addChild(legion, ::CalcZOrderByPosIndex(p));
        team(leftTeam)[p] = legion;
        if (e.power >= CLegion::kFullAnger) legion->putOnAnger();
        // A hidden legion is built and filed all the same, so that a later turn can find it and
        // fade it in with showLegion.
        legion->setVisible(e.visible == 1);
    }
}

// Changes the state only; a start also needs the timer from armStartTimer. Resuming makes a
// finished panel ready as well as a stopped one and does nothing while playing.
void SlayFieldPanel::setResume(bool resume) {
    if (!resume) {
        state_ = E_STOPPED;
        return;
    }
    if (state_ != E_PLAYING) state_ = E_READY;
}

// ---- the start timer and the driver

void SlayFieldPanel::armStartTimer(float delay) {
    // One named timer serves both ends of the battle: onTimesUp tells the start from the finish by
    // state_.
    kv::Director::instance().getScheduler().scheduleOnce([this](float) { onTimesUp(); }, this,
                                                         kStartTimer, delay);
}

bool SlayFieldPanel::isStartTimerArmed() const {
    return kv::Director::instance().getScheduler().isScheduled(kStartTimer, this);
}

void SlayFieldPanel::onTimesUp() {
    if (state_ == E_READY) {
        state_ = E_PLAYING;
        kv::log("Play it !");
        nextRound_ = 0;
        // False only for a report without rounds. Rounds without turns run on through
        // continuePlay, which calls finish itself.
        if (!playNextRound()) finish();
        return;
    }
    // A timer that fires while the panel is stopped or playing does nothing.
    if (state_ != E_FINISHED) return;
    if (unreal_) {
        // The module is loaded first, so that a function it defines exists when the next line
        // calls it by name.
        kv::ScriptHost::instance().executeString("require ('ceremony/data/player_guide_data')");
        executeVoidFunc("setUnrealBattleEndAPI", "");
        CSoundMgr::GetInst()->PlayGameBGM(E_CITY_BGM);
        BattleMan::GetInst()->HideBattleFieldPanel();
        return;
    }
    BattleMan::GetInst()->ShowResult();
}

// Hands out the result once: the first call after PlayAgain gets true, later ones false.
bool SlayFieldPanel::takeResult() {
    if (resultShown_) return false;
    resultShown_ = true;
    return true;
}

void SlayFieldPanel::finish() {
    state_ = E_FINISHED;
    // Leaves the last turn on screen for a second before onTimesUp opens the result or ends the
    // unreal battle.
    armStartTimer(1.0f);
}

bool SlayFieldPanel::playNextRound() {
    if (nextRound_ >= int(report_.rounds.size())) return false;
    curRound_ = nextRound_;
    kv::log("Playing round %d", curRound_);
    const BattleRound& round = report_.rounds[size_t(nextRound_)];
    // Advanced before PlayRound, because a round without turns comes back here through
    // continuePlay; with the old index it would be played again without end.
    ++nextRound_;
    PlayRound(round);
    return true;
}

void SlayFieldPanel::PlayRound(const BattleRound& round) {
    if (state_ != E_PLAYING) return;
    currentRound_ = &round;
    updateRoundNum(false);
    nextTurn_ = 0;
    // A round without turns has nothing to wait for.
    if (!playNextTurn()) continuePlay();
}

// True means that a step is under way which will carry the battle on, false that the round is used
// up. When a cut-in takes the turn, nextTurn_ stays put here, and the last callback of
// showScreenEffect plays the turn and advances it.
bool SlayFieldPanel::playNextTurn() {
    if (!currentRound_ || nextTurn_ >= int(currentRound_->size())) return false;
    curTurn_ = nextTurn_;
    const SSingleAtkInfo& turn = (*currentRound_)[size_t(nextTurn_)];
    if (playScreenEffect(turn)) return true;
    if (PlayTurn(turn)) ++nextTurn_;
    return true;
}

void SlayFieldPanel::continuePlay() {
    // Turns advance only while playing: a skipped or replaced battle stays where it is.
    if (state_ != E_PLAYING) return;
    // The rest of this round comes first, then the next round, then the end. Reached from
    // onElementDone, a touch on the dialogue, the fades, the next-frame timers and rounds without
    // turns.
    if (playNextTurn()) return;
    if (playNextRound()) return;
    finish();
}

void SlayFieldPanel::onElementStarted() {
    ++activeCount_;
}

void SlayFieldPanel::onElementDone() {
    // With three legions started the count runs 3, 2, 1, 0, and the third report moves the battle
    // on. The test keeps a count that PlayAgain has reset from going below zero.
    if (activeCount_ > 0) --activeCount_;
    if (activeCount_ == 0) continuePlay();
}

// Plays the attack of one turn, or a fade when the acting legion is to appear or vanish. True
// tells the caller to advance nextTurn_; false, given when the battle is not playing, leaves the
// index on this turn.
bool SlayFieldPanel::PlayTurn(const SSingleAtkInfo& constTurn) {
    if (state_ != E_PLAYING) return false;
    // The dialogue flags live in our own copy of the report.
    auto& turn = const_cast<SSingleAtkInfo&>(constTurn);
    currentTurn_ = &turn;
    ++playedTurns_;
    if (showDialogue(turn)) return true;

    std::map<int, CLegion*>& acting = team(turn.fromAttackerTeam);
    auto actorIt = acting.find(turn.atk_pos);
    // The status of the acting square is required as well as the legion, since activateAttackers
    // reads it with at(), which throws on a missing key.
    if (actorIt == acting.end() || !turn.atk_status.count(turn.atk_pos)) {
        // Nothing starts: go on by ourselves on the next frame.
        kv::Director::instance().getScheduler().scheduleOnce([this](float) { continuePlay(); },
                                                             this, "slayfield.next", 0);
        return true;
    }
    CLegion* actor = actorIt->second;
    // A fade takes up the whole turn: no attack is queued, and the end of the fade calls
    // continuePlay. A visible value other than 0 or 1 starts neither fade.
    if (actor->isVisible() && turn.visible == 0) {
        hideLegion(actor);
        return true;
    }
    if (!actor->isVisible() && turn.visible == 1) {
        showLegion(actor);
        return true;
    }

    // Clears the last turn's hit, so that just the legions reached by activateOneDefender carry
    // one.
    for (auto* side : {&attackers_, &defenders_})
        for (auto& [p, l] : *side) l->setHitInfo(0, 0);
    // Summed before the activate calls hand out the turn's new statuses: UpdateHealth adds its
    // deltas to these sums, so they have to hold the health from before the turn.
    atkHealthNow_ = defHealthNow_ = 0;
    for (auto& [p, l] : attackers_) atkHealthNow_ += float(l->GetCurrentHealthPoint());
    for (auto& [p, l] : defenders_) defHealthNow_ += float(l->GetCurrentHealthPoint());

    // Collects the legions that have commands to run. d and s carry the time until the blow lands
    // and the soldier type from the first activate call to the second; 0 and 1 remain when the
    // actor is dead.
    std::set<CLegion*> involved;
    float d = 0;
    int s = 1;
    activateAttackers(turn, d, s, involved, 0);
    activateDefenders(turn, d, s, involved, 0);
    // Nobody will report back, as when the actor is dead and no target reacts. The step is put off
    // to the next frame because nextTurn_ advances only after this method returns; calling
    // continuePlay here would play the same turn again.
    if (involved.empty()) {
        kv::Director::instance().getScheduler().scheduleOnce([this](float) { continuePlay(); },
                                                             this, "slayfield.next", 0);
        return true;
    }
    // Ordered by side and square so the log reads the same every time.
    std::vector<CLegion*> order(involved.begin(), involved.end());
    std::sort(order.begin(), order.end(), [](const CLegion* a, const CLegion* b) {
        if (a->isHome() != b->isHome()) return a->isHome();
        return a->GetSoldierPos() < b->GetSoldierPos();
    });
    for (CLegion* l : order) logCommands(l);
    // Started only when each queue is complete and logged, so no legion runs ahead on half of its
    // commands.
    for (CLegion* l : order) l->startPump(this);
    return true;
}

void SlayFieldPanel::logCommands(CLegion* legion) {
    // The queue is private to the legion: its front types are known only through the log the
    // field writes while it queues, kept in pendingLog_.
    auto it = pendingLog_.find(legion);
    // Round and turn are written from 1. Round index 0, turn index 1 and the left legion on square
    // 4 give a line that begins "1.2 L4: 9/rehurt 3/skill5,0".
    std::string line = std::to_string(curRound_ + 1) + "." + std::to_string(curTurn_ + 1) + " " +
                       sideName(legion->isHome()) + std::to_string(legion->GetSoldierPos()) + ":";
    if (it != pendingLog_.end()) line += it->second;
    pendingLog_.erase(legion);
    commandLog_.push_back(line);
}

// Commands are added through here so that the log text and the legion's queue say the same. The
// entry grows by a blank, the type number, a slash and the name; appendCmd takes over the new
// command.
void SlayFieldPanel::queue(CLegion* legion, int type, const std::string& name,
                           kv::FiniteTimeAction* action) {
    std::string& entry = pendingLog_[legion];
    entry += " " + std::to_string(type) + "/" + name;
    legion->appendCmd(new LegionCommand(type, name, action));
}

// Shared by the actor and the targets. A legion that dies gets no hurt command: its shield comes
// off and the death follows.
void SlayFieldPanel::queueOutcome(CLegion* legion, const UnitStatus& status) {
    if (status.Dies()) {
        queue(legion, LegionCmdType::E_REMOVE_BUFF, "rehurt");
        queue(legion, LegionCmdType::E_DIE, "die");
    } else {
        queue(legion, LegionCmdType::E_HURT, "hurt");
        queue(legion, LegionCmdType::E_REMOVE_DEBUFF, "remove debuf");
    }
}

// Queues the actor's part in this order: shield off, run-up, skill, pause, outcome, anger, way
// back, new shield. d returns the seconds until the blow lands, which activateDefenders gives the
// targets as a delay: a run-up of 0.25, a hit delay of 0.2 and an attack delay of 0.3 make 0.75.
void SlayFieldPanel::activateAttackers(const SSingleAtkInfo& turn, float& d, int& s,
                                       std::set<CLegion*>& set, float startDelay) {
    CLegion* actor = legionAt(turn.fromAttackerTeam, turn.atk_pos);
    if (!actor || actor->GetIsDead()) return;
    const UnitStatus& status = turn.atk_status.at(turn.atk_pos);
    actor->copyStatus(true, status, 0);
    s = actor->GetSoldierType();
    d = 0;
    // Only the first target square steers the run-up. -1 stands for no target and is turned down
    // by the grid check below.
    const int t = turn.def_pos.empty() ? -1 : turn.def_pos[0];
    // Commands left from an earlier turn would otherwise run ahead of this one.
    actor->cleanCmdQueue();
    // The shield lasts from the end of one action to the start of the next: it comes off here and
    // goes on again with the last command when the skill's effect kind is "rehurt".
    queue(actor, LegionCmdType::E_REMOVE_BUFF, "rehurt");
    kv::FiniteTimeAction* moveBack = nullptr;
    BattleDatabase* db = BattleDatabase::sharedDb();
    const int god = actor->GetGodType(), role = actor->GetRoleId(), rank = actor->GetRank();
    if (!turn.def_pos.empty() || turn.isself) {
        d += db->GetHitDelay(god, role, rank, s, turn.skill) +
             db->GetAttackDelay(god, role, rank, s, turn.skill);
        if (startDelay > 0)
            queue(actor, LegionCmdType::E_DELAY, "start-delay", unitDelay(startDelay));
        actor->setMovingFlag(false, 0);
        if (IsBattleGridPos(t)) {
            // A self skill runs up to a square of its own team, others to the opposite side.
            const bool targetSide = turn.isself ? turn.fromAttackerTeam : !turn.fromAttackerTeam;
            const kv::Vec2 target = GetPositionByIndex(t, targetSide, true);
            const float f = db->GetForward(god, role, rank, s, turn.skill);
            // Without a forward time the actor strikes from its own square, and moveBack stays
            // null.
            if (f > 0) {
                d += f;
                queue(actor, LegionCmdType::E_MOVE, "moving", kv::MoveTo::create(f, target));
                // Made now but queued after the outcome, so the actor goes home only when its
                // skill and its own hurt are over. The way back takes as long as the way out.
                moveBack = kv::MoveTo::create(
                    f, GetPositionByIndex(turn.atk_pos, turn.fromAttackerTeam, false));
                actor->setMovingFlag(true, ::CalcZOrderByPosIndex(t) + 10);
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "skill%d,%d", turn.skill, turn.isself ? 1 : 0);
        queue(actor, LegionCmdType::E_SKILL, name);
        EffectDatabase* fx = EffectDatabase::sharedDb();
        // The screen effects are not queued but start now with a delay of their own, counted from
        // the beginning of the turn. Their config delays are in time units: 10 at a unit time of
        // 0.05 s makes 0.5 s.
        const float unit = GetUnitTime();
        if (fx->GetWhiteScreen(s, turn.skill))
            flashWhite(fx->GetWhiteScreenDelay(s, turn.skill) * unit);
        if (fx->GetShakeScreen(s, turn.skill))
            shakeBackground(fx->GetShakeScreenDelay(s, turn.skill) * unit);
    }
    const float post = db->GetAttackPostDelay(god, role, rank, s, turn.skill);
    if (post > 0) queue(actor, LegionCmdType::E_DELAY, "post-atk-delay", unitDelay(post));
    queueOutcome(actor, status);
    if (status[UnitStatus::kPower] >= CLegion::kFullAnger)
        queue(actor, LegionCmdType::E_ANGER, "anger");
    if (moveBack) queue(actor, LegionCmdType::E_MOVE, "moving", moveBack);
    if (!status.Dies()) {
        const SskilleffectCfg* e = CGameDataMgr::GetInst()->GetSkillEffectData(s, turn.skill, 1);
        if (e && e->effectKind == "rehurt") queue(actor, LegionCmdType::E_ADD_BUFF, "rehurt");
    }
    set.insert(actor);
}

// Queues the reactions to the actor's skill. They are timed with d, so that they begin when the
// blow lands and not when the turn starts.
void SlayFieldPanel::activateDefenders(const SSingleAtkInfo& turn, float d, int s,
                                       std::set<CLegion*>& set, float startDelay) {
    // A bomb value other than 0 outweighs isself: the turn then goes against the other side, and
    // the statuses of the acting side are played as well.
    const bool ownSkill = turn.isself && turn.bomb == 0;
    const bool affectedSide = ownSkill ? turn.fromAttackerTeam : !turn.fromAttackerTeam;
    if (ownSkill) {
        for (const auto& [p, status] : turn.atk_status) {
            // activateAttackers has already queued the actor's own outcome.
            if (p == turn.atk_pos) continue;
            if (CLegion* l = legionAt(affectedSide, p))
                activateOneDefender(set, l, affectedSide, status, s, turn.skill, startDelay + d,
                                    turn.atk_succ, true);
        }
        for (int p : turn.def_pos) {
            // A target square needs both a legion and a status; without either it is passed over.
            CLegion* l = legionAt(affectedSide, p);
            auto it = turn.def_status.find(p);
            if (l && it != turn.def_status.end())
                activateOneDefender(set, l, affectedSide, it->second, s, turn.skill, startDelay + d,
                                    turn.def_succ, false);
        }
        return;
    }
    // Turns other than a plain self skill also wait for the buff activator: with b at 0.1 and d at
    // 0.75 the targets react after 0.85 s.
    const float b =
        EffectDatabase::sharedDb()->GetBuffActivatorDelay(s, turn.skill) * GetUnitTime();
    if (turn.bomb != 0) {
        for (const auto& [p, status] : turn.atk_status)
            if (CLegion* l = legionAt(turn.fromAttackerTeam, p))
                activateOneDefender(set, l, turn.fromAttackerTeam, status, s, turn.skill,
                                    b + d + startDelay, turn.atk_succ, true);
    }
    for (const auto& [p, status] : turn.def_status) {
        CLegion* l = legionAt(affectedSide, p);
        if (!l) continue;
        // A square with a status that is not among the targets takes its new health and power at
        // once. It gets no commands and does not join the set, so the turn does not wait for it.
        if (std::find(turn.def_pos.begin(), turn.def_pos.end(), p) != turn.def_pos.end()) {
            activateOneDefender(set, l, affectedSide, status, s, turn.skill, b + d + startDelay,
                                turn.def_succ, false);
        } else {
            l->updateInitStatus(status[UnitStatus::kHealth], status[UnitStatus::kPower]);
        }
    }
}

// Adds one legion's reaction: wait, outcome, hit-back, anger. Status and hit info are handed over
// at once; only the queued commands sit behind the delay.
void SlayFieldPanel::activateOneDefender(std::set<CLegion*>& set, CLegion* legion, bool isHome,
                                         const UnitStatus& status, int s, int skill, float delay,
                                         int succ, bool ownSide) {
    legion->copyStatus(ownSide, status, succ);
    legion->setHitInfo(s, skill);
    queue(legion, LegionCmdType::E_DELAY, "delay", unitDelay(delay));
    queueOutcome(legion, status);
    // Holds the square the legion is knocked back to; a value off the grid means it stays. The
    // move lasts one unit time and so follows the battle speed.
    const int square = status[UnitStatus::kHitBack];
    if (IsBattleGridPos(square)) {
        char name[32];
        std::snprintf(name, sizeof name, "hitback:%d", square);
        queue(legion, LegionCmdType::E_HITBACK, name,
              kv::MoveTo::create(GetUnitTime(), GetPositionByIndex(square, isHome, false)));
    }
    if (status[UnitStatus::kPower] >= CLegion::kFullAnger)
        queue(legion, LegionCmdType::E_ANGER, "anger");
    set.insert(legion);
}

CLegion* SlayFieldPanel::legionAt(bool leftTeam, int pos) {
    std::map<int, CLegion*>& m = team(leftTeam);
    auto it = m.find(pos);
    return it == m.end() ? nullptr : it->second;
}

// ---- dialogue, show and hide

bool SlayFieldPanel::showDialogue(SSingleAtkInfo& turn) {
    auto line = std::find_if(turn.talks.begin(), turn.talks.end(),
                             [](const STalks& t) { return t.shown == 0; });
    if (line == turn.talks.end()) return false;
    // Marked in the panel's own copy of the report, so that the same line does not come up twice.
    line->shown = 1;
    if (!dialogue_) {
        kv::Director::instance().getScheduler().scheduleOnce([this](float) { continuePlay(); },
                                                             this, "slayfield.next", 0);
        return true;
    }
    const kv::Size win = kv::Director::instance().getWinSize();
    dialogue_->setVisible(true);
    if (speaker_) speaker_->loadTexture(line->role_url);
    if (speakerName_) speakerName_->setText(line->role_name);
    const bool left = line->direction == 1;
    // Direction 1 puts the speaker 224 from the left edge, others 224 from the right: x = 736 in a
    // window 960 wide.
    if (speaker_) speaker_->setPosition(left ? kv::Vec2(224, 174) : kv::Vec2(win.width - 224, 174));
    if (dialogueText_) {
        dialogueText_->setPosition(left ? kv::Vec2(420, 110) : kv::Vec2(100, 110));
        dialogueText_->setText(line->content);
    }
    if (downArrow_) {
        // An arrow stopped in mid-bob stays where it was, so its position is set anew before the
        // loop starts. One loop goes 20 down and 20 up and ends where it began.
        downArrow_->stopAllActions();
        downArrow_->setPosition(left ? kv::Vec2(win.width - 42, 62) : kv::Vec2(42, 62));
        downArrow_->runAction(kv::RepeatForever::create(kv::Sequence::create(
            kv::MoveBy::create(0.2, kv::Vec2(0, -20)), kv::MoveBy::create(0.2, kv::Vec2(0, 20)))));
    }
    commandLog_.push_back(std::to_string(curRound_ + 1) + "." + std::to_string(curTurn_ + 1) +
                          " talk: " + line->role_name);
    return true;
}

void SlayFieldPanel::onDialogueTouched() {
    // The check keeps a touch that arrives after the dialogue has closed from moving the battle on
    // a second time.
    if (!dialogue_ || !dialogue_->isVisible()) return;
    dialogue_->setVisible(false);
    if (downArrow_) downArrow_->stopAllActions();
    continuePlay();
}

// The legion starts at opacity 0, and cascading lets its children fade in with it. No command
// runs, so no onElementDone will come; the last step of the action continues the battle instead.
void SlayFieldPanel::showLegion(CLegion* legion) {
    legion->setCascadeOpacityEnabled(true);
    legion->setVisible(true);
    legion->setOpacity(0);
    legion->setLegionNameVisibilityOn();
    legion->setBarVis(true);
    legion->runAction(kv::Sequence::create(kv::FadeIn::create(0.6),
                                           kv::CallFunc::create([this] { continuePlay(); })));
}

void SlayFieldPanel::hideLegion(CLegion* legion) {
    legion->setCascadeOpacityEnabled(true);
    legion->setLegionNameVisibilityOff();
    legion->setBarVis(false);
    // Hide follows the fade because PlayTurn and playScreenEffect ask isVisible and not the
    // opacity; without it a later turn would not see that the legion has to be faded in again.
    legion->runAction(kv::Sequence::create(kv::FadeOut::create(0.6), kv::Hide::create(),
                                           kv::CallFunc::create([this] { continuePlay(); })));
}

// ---- screen effects

void SlayFieldPanel::flashWhite(float delay) {
    if (!white_) return;
    // A flash still running gives way to the new one. The cover rises and falls in 0.06 s each and
    // afterwards stays visible at opacity 0.
    white_->stopAllActions();
    white_->setVisible(true);
    white_->setOpacity(0);
    white_->runAction(kv::Sequence::create(unitDelay(delay), kv::FadeIn::create(0.06),
                                           kv::FadeOut::create(0.06)));
}

// The moves cancel out: +15, then -30, +30, -30, +30, -30, then +15, in 0.09 s after the delay.
// The number of swings has to stay odd; with four of them the background would end 30 higher.
void SlayFieldPanel::shakeBackground(float delay) {
    if (!background_) return;
    std::vector<kv::FiniteTimeAction*> steps = {unitDelay(delay),
                                                kv::MoveBy::create(0.0075, kv::Vec2(0, 15))};
    for (int i = 0; i < 5; ++i)
        steps.push_back(kv::MoveBy::create(0.015, kv::Vec2(0, i % 2 == 0 ? -30.0f : 30.0f)));
    steps.push_back(kv::MoveBy::create(0.0075, kv::Vec2(0, 15)));
    background_->runAction(kv::Sequence::create(steps));
}

// Starts a cut-in where the turn calls for one; true means that the cut-in has taken the turn
// over. It needs effects switched on, a visible actor of the left team, a skill whose field7 is
// not 0 and a hero record for the role id. Otherwise PlayTurn follows directly.
bool SlayFieldPanel::playScreenEffect(const SSingleAtkInfo& turn) {
    if (!IsFightEffectOn() || !turn.fromAttackerTeam) return false;
    CLegion* actor = legionAt(true, turn.atk_pos);
    if (!actor || !actor->isVisible()) return false;
    const CGameDataMgr* data = CGameDataMgr::GetInst();
    const SskillCfg* skill = data->GetSkillData(actor->GetSoldierType(), turn.skill);
    if (!skill || skill->field7 == 0) return false;
    const SroleCfg* hero = data->GetRoleData(actor->GetRoleId());
    if (!hero) return false;
    // Dialogue before the cut-in: the turn's lines come first.
    for (const STalks& t : turn.talks)
        if (t.shown == 0) return false;
    showScreenEffect("uires/ui_3rd/icon/" + hero->picture, skill->name, true, turn);
    return true;
}

void SlayFieldPanel::showScreenEffect(const std::string& picture, const std::string& skillName,
                                      bool left, const SSingleAtkInfo& turn) {
    const kv::Size win = kv::Director::instance().getWinSize();
    commandLog_.push_back(std::to_string(curRound_ + 1) + "." + std::to_string(curTurn_ + 1) +
                          " cut-in: " + skillName);
    if (black_) {
        black_->setVisible(true);
        if (flashAnimation_) {
            // A new sprite for each cut-in, which removes itself after the last frame; the shared
            // animation is kept.
            kv::Sprite* flash = kv::Sprite::create();
            flash->setAnchorPoint(kv::Vec2(0, 0));
            flash->setPosition(left ? 0 : win.width, 0);
            flash->setFlipX(!left);
            black_->addChild(flash);
            flash->runAction(kv::Sequence::create(kv::Animate::create(flashAnimation_),
                                                  kv::RemoveSelf::create()));
        }
    }
    if (skillNameBg_) {
        skillNameBg_->setVisible(true);
        skillNameBg_->runAction(kv::Sequence::create(
            kv::Spawn::create(kv::ScaleTo::create(0.15, 1), kv::FadeIn::create(0.15)),
            kv::DelayTime::create(0.6),
            kv::Spawn::create(kv::ScaleTo::create(0.25, 3), kv::FadeOut::create(0.25))));
    }
    if (skillName_) skillName_->setText(skillName);
    const float times[3] = {0.15f, 0.2f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        Widget* w = rolePictures_[i];
        if (!w) continue;
        if (auto* image = dynamic_cast<kv::ui::ImageView*>(w)) image->loadTexture(picture);
        w->setVisible(true);
        if (!left) w->setPosition(win.width + 240 + 40 * i, w->getPositionY());
        const float fade = i == 2 ? 0.3f : times[i];
        w->runAction(kv::Sequence::create(
            kv::Spawn::create(kv::MoveTo::create(times[i], kv::Vec2(win.width / 2, 0)),
                              kv::FadeIn::create(fade)),
            kv::DelayTime::create(0.6),
            kv::Spawn::create(kv::ScaleTo::create(0.25, 5), kv::FadeOut::create(0.25))));
    }
    // The callback needs the turn 1.2 s from now. The reference points into the rounds of report_,
    // so the address holds as long as those rounds are kept.
    const SSingleAtkInfo* played = &turn;
    kv::ui::Widget* root = GetRawPanel();
    if (!root) return;
    // The name takes 0.15 + 0.6 + 0.25 = 1.0 s. The third picture fades in for 0.3 s, so it would
    // take 1.15 s, and the cleanup at 1.1 s cuts its last moment off. Pictures and name are put
    // back to where the next cut-in starts from, and the turn itself begins at 1.2 s.
    root->runAction(kv::Sequence::create(kv::DelayTime::create(1.1), kv::CallFunc::create([this] {
                                             if (black_) black_->setVisible(false);
                                             if (skillNameBg_) {
                                                 skillNameBg_->stopAllActions();
                                                 skillNameBg_->setScale(4);
                                                 skillNameBg_->setOpacity(0);
                                             }
                                             const float xs[3] = {-240, -280, -320};
                                             const int alpha[3] = {200, 100, 0};
                                             for (int i = 0; i < 3; ++i) {
                                                 if (!rolePictures_[i]) continue;
                                                 rolePictures_[i]->stopAllActions();
                                                 rolePictures_[i]->setPosition(xs[i], 0);
                                                 rolePictures_[i]->setOpacity(uint8_t(alpha[i]));
                                                 rolePictures_[i]->setScale(1);
                                             }
                                         }),
                                         kv::DelayTime::create(0.1),
                                         kv::CallFunc::create([this, played] {
                                             // Takes the place of the increment in playNextTurn,
                                             // which returned before the turn was played.
                                             if (PlayTurn(*played)) ++nextTurn_;
                                         })));
}

// ---- bars, rounds and stars

void SlayFieldPanel::SetHealth(float percent, bool leftTeam) {
    if (kv::ui::LoadingBar* bar = getBar(leftTeam)) bar->runToPercent(percent, 1.0f);
}

// A change moves the sum and the bar of the whole team, while an open tip gets the legion's own
// health, even when delta is 0.
void SlayFieldPanel::UpdateHealth(int health, int delta, bool isHome, int roleId, int soldierPos) {
    if (delta != 0) {
        float& now = isHome ? atkHealthNow_ : defHealthNow_;
        const float total = isHome ? atkHealthTotal_ : defHealthTotal_;
        now += float(delta);
        // Cut to whole percent: 667 of 1000 shows 66. PlayAgain keeps the totals at 1 or more, so
        // the division holds.
        SetHealth(float(int(now / total * 100)), isHome);
    }
    if (HeroTip* tip = matchingHeroTip(isHome, roleId, soldierPos)) tip->updateHealth(health, true);
}

void SlayFieldPanel::UpdatePower(int power, bool isHome, int roleId, int soldierPos) {
    if (HeroTip* tip = matchingHeroTip(isHome, roleId, soldierPos)) tip->updatePower(power, true);
}

void SlayFieldPanel::updateRoundNum(bool initial) {
    int limit = kMaxRounds;
    // curRound_ counts from 0 and the label from 1; before the first round it shows 0.
    const int shown = initial ? 0 : curRound_ + 1;
    bool showStars = false;
    // Battle ids below 1 leave the star pictures untouched and use the limit of 15. With an id but
    // without both star limits, three stars are shown whatever the round.
    if (report_.battleId >= 1) {
        int r1 = 0, r2 = 0;
        bool found = false;
        const CGameDataMgr* data = CGameDataMgr::GetInst();
        if (fromPlace_ == E_BATTLE_FROM_COPY_SCENE) {
            if (const SbattlesCfg* b = data->getBattlesData(report_.battleId)) {
                r1 = b->starRound1;
                r2 = b->starRound2;
                found = true;
            }
        } else if (fromPlace_ == E_BATTLE_FROM_ACTIVITY || fromPlace_ == E_BATTLE_FROM_PROTECT ||
                   fromPlace_ == E_BATTLE_FROM_ACTIVITY_2) {
            if (const SactivityBattlesCfg* b = data->getActivityBattleData(report_.battleId)) {
                r1 = b->starRound1;
                r2 = b->starRound2;
                found = true;
            }
        }
        if (found && r1 > 0 && r2 > 0) {
            // Each comparison counts as 0 or 1. With limits 5 and 10, round index 4 still has
            // three stars and shows 5/5, index 5 has two and shows 6/10, index 10 has one and
            // shows 11/15.
            stars_ = 3 - (r1 <= curRound_) - (r2 <= curRound_) - (kMaxRounds <= curRound_);
            limit = stars_ == 3 ? r1 : stars_ == 2 ? r2 : kMaxRounds;
        } else {
            stars_ = 3;
        }
        showStars = true;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", shown, limit);
    roundText_ = text;
    if (!roundsPanel_) return;
    if (auto* label = dynamic_cast<kv::ui::Label*>(roundsPanel_->findChildByName("round_tx")))
        label->setText(roundText_);
    if (!showStars) return;
    for (int i = 1; i <= 3; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "star_%d_ico", i);
        auto* star = dynamic_cast<kv::ui::ImageView*>(roundsPanel_->findChildByName(name));
        if (!star) continue;
        star->setVisible(true);
        star->loadTexture(i <= stars_ ? "uires/ui_3rd/common/image/star_1.png"
                                      : "uires/ui_3rd/common/image/star_2.png");
    }
}

// ---- controls

void SlayFieldPanel::onClickPlaySpeed() {
    if (!speedAccessible_) {
        prompt(promptText("E_STR_OPEN_SPEED", openLevel_));
        return;
    }
    FlipBattlePlaySpeedMode();
    updateSpeedButton();
    const float unit = GetUnitTime();
    if (fieldContainer_) {
        // Legions and effects already on the field are told the new unit time, so that the running
        // turn changes its pace too.
        for (kv::Node* child : fieldContainer_->getChildren()) {
            if (auto* legion = dynamic_cast<CLegion*>(child)) legion->SetAnimationUnitTime(unit);
            if (auto* effect = dynamic_cast<CSkillEffect*>(child)) effect->setUnitTime(unit);
        }
    }
    SyncPreloadedAnimations();
}

void SlayFieldPanel::onClickEffectOn() {
    FlipFightEffectOn();
    updateEffectButton();
    const bool on = IsFightEffectOn();
    if (!fieldContainer_) return;
    for (kv::Node* child : fieldContainer_->getChildren()) {
        // Nodes under this tag follow the switch, while those that addEffect tagged 7301 stay as
        // they are. Anger and shield are reached through their legion.
        if (child->getTag() == CLegion::kFieldEffectTag) child->setVisible(on);
        if (auto* legion = dynamic_cast<CLegion*>(child)) {
            legion->setAngerVisible(on);
            if (CSkillEffect* shield = legion->getShield()) shield->setVisible(on);
        }
    }
}

// Decides whether the battle may be skipped and leaves the skipping to BattleMan. A playback may
// be skipped at once. Otherwise the level is checked first, then skippable_: 0 and 2 allow it, 1
// and 4 refuse with a prompt, 3 and 5 leave it to the VIP level, and other values do nothing.
void SlayFieldPanel::OnClickIgnore() {
    BattleMan* man = BattleMan::GetInst();
    if (man->IsPlayBack()) {
        man->SkipPlay();
        return;
    }
    const int skipLevel = configLevel("SkipFightLevel");
    if (playerLevel() < skipLevel) {
        prompt(promptText("E_STR_OPEN_SKIP", skipLevel));
        return;
    }
    switch (skippable_) {
        case 0:
        case 2:
            man->SkipPlay();
            return;
        case 1:
            prompt(promptText("E_STR_FIRST_OPEN_SKIP"));
            return;
        case 3:
        case 5: {
            CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject();
            // Without a self object the player counts as VIP 0.
            const int vip = self ? self->GetPlayerVIP() : 0;
            if (VipProfile::getJumpBattlePVE(vip)) {
                man->SkipPlay();
            } else {
                prompt(promptText("E_STR_PVE_SKIP_INFO1", VipProfile::getJumpBattlePVEvipLevel(0)));
            }
            return;
        }
        case 4:
            prompt(promptText("E_STR_PVP_SKIP_INFO"));
            return;
        default:
            return;
    }
}

// Opens the tip for the legion on the pressed square in place of one already open. Unreal battles
// have no tips, and an empty square or a dead, hidden or fully faded legion gets none.
void SlayFieldPanel::onSquarePressed(int square, bool leftTeam) {
    if (unreal_) return;
    closeHeroTip();
    CLegion* legion = legionAt(leftTeam, square);
    if (!legion || legion->GetIsDead() || !legion->isVisible() || legion->getOpacity() == 0) return;
    kv::ui::Widget* root = GetRawPanel();
    const BattleTeamMap& entries = leftTeam ? report_.atk_team : report_.def_team;
    // Looked up by slot, since the pressed square need not be the one the legion started on.
    auto entry = entries.find(legion->getSlotIndex());
    if (!root || entry == entries.end()) return;
    const SBattleTeam& e = entry->second;
    HeroTip* tip =
        HeroTip::createTip(leftTeam, legion->GetRoleId(), legion->GetSoldierType(), e.soldier_level,
                           e.skill, e.total_blood, e.level, legion->GetSoldierPos());
    if (!tip) return;
    char name[32];
    std::snprintf(name, sizeof name, leftTeam ? "squares_left_%d_ico" : "squares_right_%d_ico",
                  square);
    if (Widget* sq = gridPanel_ ? gridPanel_->findChildByName(name) : nullptr) {
        // The square's point as the root sees it (the grid panel may sit anywhere in it).
        const kv::Vec2 at =
            root->convertToNodeSpace(sq->getParent()->convertToWorldSpace(sq->getPosition()));
        tip->setPosition(
            HeroTip::placeBeside(at, sq->getAnchorPoint(), sq->getSize(), tip->getSize()));
    }
    tip->setTag(kHeroTipTag);
    root->addChild(tip, HeroTip::kZOrder);
    // The tip was made with the entry's total blood; the current values are set here, and later
    // changes arrive through UpdateHealth and UpdatePower.
    tip->updateHealth(legion->GetCurrentHealthPoint(), false);
    tip->updatePower(legion->GetCurrentPowerPoint(), false);
}

// Finds the open tip by its tag and returns it only when it shows this very legion, so changes to
// other legions leave it alone.
HeroTip* SlayFieldPanel::matchingHeroTip(bool isHome, int roleId, int soldierPos) {
    kv::ui::Widget* root = GetRawPanel();
    auto* tip = root ? dynamic_cast<HeroTip*>(root->getChildByTag(kHeroTipTag)) : nullptr;
    return tip && tip->match(isHome, roleId, soldierPos) ? tip : nullptr;
}

void SlayFieldPanel::closeHeroTip() {
    if (kv::ui::Widget* root = GetRawPanel())
        if (kv::Node* tip = root->getChildByTag(kHeroTipTag)) tip->removeFromParentAndCleanup(true);
}

// ---- positions

kv::Vec2 SlayFieldPanel::GetPositionByIndex(int index, bool leftTeam, bool inFront) const {
    const kv::Vec2 container = fieldContainer_ ? fieldContainer_->getPosition() : kv::Vec2();
    return GetSquarePosition(gridPanel_, container, index, leftTeam, inFront);
}

// The queries about the turn read currentTurn_, which PlayTurn sets before a legion starts. Before
// the first turn the counts are 0 and the sets empty.
int SlayFieldPanel::GetAttackerCount() {
    return currentTurn_ ? int(currentTurn_->atk_status.size()) : 0;
}

int SlayFieldPanel::GetDefenderCount() {
    return currentTurn_ ? int(currentTurn_->def_pos.size()) : 0;
}

void SlayFieldPanel::GetAttackerIndexSet(std::set<int>& set) {
    set.clear();
    if (!currentTurn_) return;
    for (const auto& [p, s] : currentTurn_->atk_status) set.insert(p);
}

kv::Vec2 SlayFieldPanel::GetPositionByPos(bool side, int pos) {
    if (!IsBattleGridPos(pos)) return kv::Vec2();
    return GetPositionByIndex(pos, side, false);
}

int SlayFieldPanel::GetTargetPosIndex(int i) {
    if (!currentTurn_ || i < 0 || i >= int(currentTurn_->def_pos.size())) return 0;
    return currentTurn_->def_pos[size_t(i)];
}

kv::Vec2 SlayFieldPanel::GetTargetPosition(bool side, int i) {
    if (!currentTurn_ || i < 0 || i >= int(currentTurn_->def_pos.size())) return kv::Vec2();
    // A target square off the grid has no point.
    return GetPositionByPos(side, currentTurn_->def_pos[size_t(i)]);
}

int SlayFieldPanel::CalcZOrderByPosIndex(int pos) {
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::CalcZOrderByPosIndex(pos);
}

void SlayFieldPanel::GetAtkStatusSet(std::set<int>& set) {
    GetAttackerIndexSet(set);
}

void SlayFieldPanel::getAliveIndexSet(bool side, std::set<int>& set) {
    set.clear();
    // Hidden legions are included, since only GetIsDead is asked.
    for (const auto& [p, l] : team(side))
        if (!l->GetIsDead()) set.insert(p);
}

// Files a legion under its new square after a hit-back. Later turns look legions up by square, so
// a stale key would miss it. The old key is not passed in, so the entry is searched by pointer; an
// entry already at the new square is overwritten.
void SlayFieldPanel::UpdateLegionPosition(CLegion* legion, bool isHome, int pos) {
    if (!IsBattleGridPos(pos)) return;
    std::map<int, CLegion*>& m = team(isHome);
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->second != legion) continue;
        m.erase(it);
        break;
    }
    m[pos] = legion;
}

// ---- closing

void SlayFieldPanel::OnHide() {
    // From here on PlayAgain no longer arms the start timer and leaves that to OnShow.
    shown_ = false;
    closeHeroTip();
    for (auto* side : {&attackers_, &defenders_})
        for (auto& [p, l] : *side) l->removeFromParentAndCleanup(true);
    attackers_.clear();
    defenders_.clear();
    // The keys are pointers to legions just removed; a new legion at the same address would
    // otherwise inherit the old text.
    pendingLog_.clear();
    // Takes the start timer and the next-frame steps with it, so a hidden battle does not go on.
    kv::Director::instance().getScheduler().unscheduleAllForTarget(this);
    Snd::deactivateSndEffect();
}

void SlayFieldPanel::onPanelDestroyed(kv::Ref* object) {
    // Pops the unit time entry made in Init and stores the speed mode and the effect switch for
    // the next battle. With the flag cleared, a second call goes straight to the base class.
    if (initialised_) {
        initialised_ = false;
        PopUnitTime();
        SyncPreloadedAnimations();
        kv::UserSettings& settings = kv::UserSettings::instance();
        settings.setInteger(kSpeedKey, GetBattlePlaySpeedMode());
        settings.setBool(kEffectKey, IsFightEffectOn());
    }
    IBasePanel::onPanelDestroyed(object);
}
