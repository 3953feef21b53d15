/*
 * Joins the layers by filling the hook singletons with functions and by registering callbacks for
 * table reloads and shutdown. Seam fields are plainly assigned, so installing again replaces them.
 * Shutdown hooks are appended instead, to a list that is emptied only when it is run or cleared,
 * and the table reload hooks are removed by their stored ids before they are added again. The
 * lambdas look up their singletons when they are called, not when they are installed, so they keep
 * working after an object has been purged and made anew.
 */
#include "Classes/app/Wiring.h"

#include <cstdint>

#include "Classes/app/MainLayer.h"
#include "Classes/app/base/AppHooks.h"
#include "Classes/battle/BattleDatabase.h"
#include "Classes/battle/BattleMan.h"
#include "Classes/battle/DamgeFlyUtil.h"
#include "Classes/battle/DebuffConfig.h"
#include "Classes/battle/EffectDatabase.h"
#include "Classes/battle/Legion.h"
#include "Classes/chat/ChatMgr.h"
#include "Classes/chat/CityChatView.h"
#include "Classes/chat/NewsMgr.h"
#include "Classes/city/CityHooks.h"
#include "Classes/city/MainSceneMgr.h"
#include "Classes/copyscene/CopySceneHooks.h"
#include "Classes/copyscene/CopySceneMgr.h"
#include "Classes/data/TableReload.h"
#include "Classes/formation/EmbattleMgr.h"
#include "Classes/goldmine/GoldMan2.h"
#include "Classes/goldmine/GoldmineRules.h"
#include "Classes/net/CGlobalData.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/net/login/CLoginMgr.h"
#include "Classes/net/login/LoginHooks.h"
#include "Classes/net/login/ServerList.h"
#include "Classes/net/login/Third.h"
#include "Classes/net/update/UpdateFunctions.h"
#include "Classes/net/update/UpdateHooks.h"
#include "Classes/net/update/UpdateManager.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXSelfObject.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/Prompt.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/json/JsonDocument.h"
#include "engine/scene/Scene.h"

// The order here is also the shutdown order, because shutdown hooks run in the order they were
// added: request manager, resource updater, panel manager, battle field, battle tables, city
// manager, copy scene, formation, gold mine, chat manager, news manager. Moving a group therefore
// changes what is still alive when its objects are purged.
void installWiring() {
    installNetServices();
    installPlayerServices();
    installPanelServices();
    installLoginServices();
    installUserdataServices();
    installBattleServices();
    installCityServices();
    installCopySceneServices();
    installFormationServices();
    installGoldmineServices();
    installBattleHudServices();
    installChatServices();
}

void installFormationServices() {
    // Only the address of the static purge function is stored, so registering it does not create
    // the manager.
    AppHooks::instance().addShutdownHook("formation", &CEmbattleMgr::purgeInstance);
}

void installGoldmineServices() {
    CityHooks& city = CityHooks::instance();
    city.isOccupyingGoldMine = [] { return isNowOccupying(); };
    city.setGoldMineHarvestTime = [](int t) { GoldMan2::GetInst()->setHarvestTime(t); };
    // This seam belongs to the updater and not to the city, since leaving the mine is part of
    // closing everything before a restart.
    UpdateHooks::instance().leaveGoldMine = [] { quitGoldmine(); };
    AppHooks::instance().addShutdownHook("gold mine", &GoldMan2::purgeInstance);
}

void installCopySceneServices() {
    AppHooks::instance().addShutdownHook("copy scene", &CCopySceneMgr::purgeInstance);
}

void installChatServices() {
    CityHooks& city = CityHooks::instance();
    city.chatViewShown = &CityChatView::cityShown;
    city.chatViewHidden = &CityChatView::cityHidden;
    city.chatPanelsReset = [] { CChatMgr::getInst()->resetPanels(); };
    CopySceneHooks::instance().closeNewsPanel = [] {
        // Without a news manager there is no panel to hide, so the call ends here instead of
        // creating one.
        if (CNewsMgr* news = CNewsMgr::existingInstance()) news->HideNewsPanel();
    };
    AppHooks& app = AppHooks::instance();
    app.addShutdownHook("chat manager", &CChatMgr::purgeInstance);
    app.addShutdownHook("news manager", &CNewsMgr::purgeInstance);
}

void installCityServices() {
    AppHooks& app = AppHooks::instance();
    app.showMainCity = [] { CMainSceneMgr::GetInst()->ShowCity(); };
    app.addShutdownHook("city manager", &CMainSceneMgr::purgeInstance);
}

void installNetServices() {
    AppHooks& hooks = AppHooks::instance();
    hooks.addShutdownHook("request manager", &CMessageMgr::purgeInstance);
    installUpdateServices();
}

void installUpdateServices() {
    LoginHooks& login = LoginHooks::instance();
    login.setVersionData = [](const std::string& json) { SetVersionData(json); };

    // Player objects keep pointers to their table rows: after the tables are dropped (or on a
    // reset to the login, which a new login follows anyway) they go, and the placeholders are
    // made again from the tables as they are now.
    static int rebuild = 0;
    // On the first installation the id is still 0; later ones pass the id of the previous hook, so
    // one table reload does not rebuild the player objects twice.
    TableReload::instance().remove(rebuild);
    rebuild = TableReload::instance().addRebuildHook("player objects", [] {
        // The old objects must be gone before InitObject makes the placeholders, or the clearing
        // would take the new ones with it.
        CVXObjectManager::GetInst()->ClearAllObject();
        CMainLayer::InitObject();
    });

    AppHooks::instance().addShutdownHook("resource updater", &UpdateManager::purge);
}

void installPlayerServices() {
    MessageHooks& hooks = MessageHooks::instance();
    hooks.selfObjectExists = [] { return CVXObjectManager::GetInst()->GetSelfObject() != nullptr; };
    hooks.requestUserCash = [] {
        // With no self object yet, the request is dropped and not kept for later.
        if (CVXSelfObject* self = CVXObjectManager::GetInst()->GetSelfObject())
            self->RequestUserCash();
    };
}

void installPanelServices() {
    AppHooks& app = AppHooks::instance();
    app.resetPanelInputs = [] { CUIManager::GetInstance()->resetInputs(); };
    app.addShutdownHook("panel manager", &CUIManager::purgeInstance);

    MessageHooks& net = MessageHooks::instance();
    net.messageBox = [](const std::string& text, std::function<void()> onConfirm) {
        // The callback arrives by value and is moved on, so onConfirm must not be used after this
        // call.
        CMessageBox::GetInst()->Open(CMsgBox::kOk, text.c_str(), std::move(onConfirm));
    };
    net.topLayer = []() -> kv::Node* {
        // Asking for the top layer must not bring a panel manager into being. When there is none,
        // or it has no host layer, the running scene is the fallback.
        CUIManager* ui = CUIManager::existingInstance();
        if (ui && ui->getHostLayer()) return ui->getHostLayer();
        return kv::Director::instance().getRunningScene();
    };

    PlayerHooks& player = PlayerHooks::instance();
    player.showPrompt = [](const std::string& text) { popGamePrompt(text.c_str()); };
    // Only panels that are open can refresh: no panel manager means none is.
    player.refreshOpenPanels = [] {
        if (CUIManager* ui = CUIManager::existingInstance()) ui->distributeViewUpdate();
    };
}

void installLoginServices() {
    AppHooks& app = AppHooks::instance();
    app.showSdkLogin = [] { Third::Inst()->ShowLogin(); };
    app.sdkSetInfo = [](const std::string& uid, const std::string& token,
                        const std::string& channel) {
        Third::Inst()->setInfo(uid, token, channel);
    };
    app.startPayPolling = [] { Third::Inst()->updateCash(); };
    app.oneKeyReset = [] {
        preCloseAll();
        OpenFirst();
    };
    PlayerHooks::instance().refreshPlatformPlayerInfo = [] {
        Third::Inst()->updatePlayerInfo(false);
    };
    // The user data is looked up at the moment of the fetch and passed by reference, and the
    // result goes straight back to the caller of the seam.
    PlayerHooks::instance().fetchServerList = [] { return FetchServerList(*CUserdata::GetInst()); };
}

void installUserdataServices() {
    // Unlike the seams below, this runs during the installation itself, so the object registry is
    // asked for at once.
    RegisterItemFactories(*CVXObjectManager::GetInst());
    AppHooks& app = AppHooks::instance();
    app.playerClockTick = [](float dt) { CUserdata::GetInst()->incTick(dt); };
    LoginHooks& login = LoginHooks::instance();
    login.reloadClearData = [] { CUserdata::GetInst()->ReLoadClearData(); };
    login.ingestUserData = [](kv::JsonDocument& answer) {
        CUserdata::GetInst()->ParseJsonUserData(answer);
    };
    MessageHooks::instance().setServerTime = [](int64_t t) {
        CUserdata* userdata = CUserdata::GetInst();
        // The answer carries 64 bits but the user data clock takes an int: 3000000000 is held at
        // 2147483647 instead of wrapping to a negative time.
        userdata->setServerTime(t > INT32_MAX ? INT32_MAX : static_cast<int>(t));
        // The time is set first, so that reTick already works with the new value.
        userdata->reTick();
    };
}

void installBattleServices() {
    // Installed again on every start: the previous start's drop hooks go first.
    static int dropActions = 0, dropEffects = 0;
    TableReload& reload = TableReload::instance();
    // Both ids are static so that they outlive the call; without the removal each start would add
    // another pair of purge calls to every table reload.
    reload.remove(dropActions);
    reload.remove(dropEffects);
    dropActions = reload.addDropHook("battle action table", &BattleDatabase::purge);
    dropEffects = reload.addDropHook("battle effect table", &EffectDatabase::purge);
    installBattleField();
    // Added ahead of the tables' hook, so at shutdown the battle field is purged before the tables
    // are.
    AppHooks::instance().addShutdownHook("battle field", &BattleMan::purgeInstance);
    AppHooks::instance().addShutdownHook("battle tables", [] {
        BattleDatabase::purge();
        EffectDatabase::purge();
        DebuffConfig::purge();
    });
}

void installBattleHudServices() {
    // The legion names where the read-out goes on the field; the numbers start at (20, 20) in it.
    SetLegionFlyNumberFactory([](int kind, int value, const kv::Vec2& at,
                                 float delay) -> kv::Node* {
        CDamgeFlyUtil* node = CDamgeFlyUtil::GenerateAction(kind, value, kv::Vec2(20, 20), delay);
        // A null read-out is returned as it is, so the caller has to expect one.
        if (node) node->setPosition(at);
        return node;
    });
}
