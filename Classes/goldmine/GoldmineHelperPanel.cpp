/*
 * Wires the help panel when it is initialised: either button plays a click sound and closes it
 * through GoldMan2, and the number label gets the player's free occupation count.
 */
#include "Classes/goldmine/GoldmineHelperPanel.h"

#include "Classes/goldmine/GoldMan2.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/ui/AdaptWindow.h"
#include "Classes/util/SoundMgr.h"
#include "engine/ui/Label.h"

void CGoldmineHelperPanel::Init() {
    for (const char* name : {"close_btn", "know_btn"}) {
        kv::ui::Widget* w = GetChilderByName(name);
        if (!w) continue;
        w->setTouchEnabled(true);
        w->addTouchEventListener(kv::ui::TouchEventType::Ended, [](kv::ui::Widget*) {
            CSoundMgr::GetInst()->PlayGameSound(110);
            GoldMan2::GetInst()->CloseHelpPanel();
        });
    }
    VX_TOOLS::AdaptWindowForFullScreen(GetRawPanel(), "goldmine_help_bg_img", "goldmine_img");
    // A missing widget or one of another type gives null here, and the text is skipped.
    if (auto* n = dynamic_cast<kv::ui::Label*>(GetChilderByName("number_tx")))
        n->setText(std::to_string(PlayerCore::getGoldMineOccFreeTime()));
}
