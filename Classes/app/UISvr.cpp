/*
 * Static helpers that pass a script panel's request on, one to the input box code, the other
 * through the award parser to the shared prompt panel.
 */
#include "Classes/app/UISvr.h"

#include "Classes/player/Awards.h"
#include "Classes/ui/InputBox.h"
#include "Classes/ui/Prompt.h"
#include "engine/ui/TextField.h"

kv::ui::TextField* UISvr::replaceUIImageViewByCCEditBox(kv::ui::Widget* image) {
    return ReplaceImageWithInputBox(image);
}

void UISvr::showTipsForAward(const std::string& awardText) {
    ST_Award award;
    getAward(awardText, award);
    if (award.name.empty()) return;
    const std::string text = award.name + " x" + std::to_string(award.amount);
    // The line is added in the award's own colour before the panel is shown; an amount of 2 ends
    // it with " x2".
    CPrompt::GetInst()->AddPromtWithColor(text.c_str(),
                                          kv::Color3B(award.red, award.green, award.blue));
    CPrompt::GetInst()->ShowPanelEx();
}
