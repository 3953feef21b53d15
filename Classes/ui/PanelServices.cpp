/*
 * Fills the hook objects of the application, network and player code with functions that reach the
 * user interface, so those parts need not depend on it. The hooks look up their manager or message
 * box when called and hold no pointers, so installing them early creates no panel.
 */
#include "Classes/ui/PanelServices.h"

#include "Classes/app/AppHooks.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/player/PlayerHooks.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/Prompt.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

void installPanelServices() {
    AppHooks& app = AppHooks::instance();
    app.resetPanelInputs = [] { CUIManager::GetInstance()->resetInputs(); };
    app.addShutdownHook("panel manager", &CUIManager::purgeInstance);

    MessageHooks& net = MessageHooks::instance();
    net.messageBox = [](const std::string& text, std::function<void()> onConfirm) {
        // The box copies the text into its own string, so the pointer needs to last only for this
        // call.
        CMessageBox::GetInst()->Open(CMsgBox::kOk, text.c_str(), std::move(onConfirm));
    };
    net.topLayer = []() -> kv::Node* {
        CUIManager* ui = CUIManager::existingInstance();
        // Without a manager or its host layer, the running scene serves as the parent instead.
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
