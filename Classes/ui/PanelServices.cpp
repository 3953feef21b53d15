#include "Classes/ui/PanelServices.h"

#include "Classes/app/AppHooks.h"
#include "Classes/net/MessageHooks.h"
#include "Classes/ui/MessageBox.h"
#include "Classes/ui/root_ui_impl.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

void installPanelServices() {
    AppHooks& app = AppHooks::instance();
    app.resetPanelInputs = [] { CUIManager::GetInstance()->resetInputs(); };
    app.addShutdownHook("panel manager", &CUIManager::purgeInstance);

    MessageHooks& net = MessageHooks::instance();
    net.messageBox = [](const std::string& text, std::function<void()> onConfirm) {
        CMessageBox::GetInst()->Open(CMsgBox::kOk, text.c_str(), std::move(onConfirm));
    };
    net.topLayer = []() -> kv::Node* {
        CUIManager* ui = CUIManager::existingInstance();
        if (ui && ui->getHostLayer()) return ui->getHostLayer();
        return kv::Director::instance().getRunningScene();
    };
}
