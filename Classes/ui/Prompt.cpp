/*
 * Shows short messages that rise and then remove themselves. Texts are queued first, and a show
 * call empties its queue and builds one widget per text from the prompt layout. Plain texts share
 * the colour given at showing time, while coloured ones carry their own.
 */
#include "Classes/ui/Prompt.h"

#include "Classes/ui/PanelLayout.h"
#include "Classes/ui/root_ui_impl.h"
#include "Classes/util/SoundMgr.h"
#include "engine/actions/Composites.h"
#include "engine/actions/Instants.h"
#include "engine/actions/Intervals.h"
#include "engine/log/Log.h"
#include "engine/ui/Label.h"

namespace {

constexpr double kRiseSeconds = 1.5;
constexpr float kRise = 90;
const kv::Color3B kAlarm(230, 45, 40);
const kv::Color3B kPlain(255, 255, 255);

}  // namespace

CPrompt* CPrompt::GetInst() {
    static CPrompt* instance = new CPrompt();
    return instance;
}

void CPrompt::AddPromt(const char* text) {
    texts_.emplace_back(text ? text : "");
}

void CPrompt::AddPromtWithColor(const char* text, const kv::Color3B& colour) {
    // The map holds one entry per text: adding the same text again keeps the first colour, and
    // showing goes in text order, not in order of adding.
    coloured_.emplace(text ? text : "", colour);
}

void CPrompt::ShowPanel(const kv::Color3B& colour) {
    // The sound depends on an exact match with kAlarm; any other colour plays the success effect.
    CSoundMgr::GetInst()->PlayGameSound(colour == kAlarm ? E_FAILIURE_EFFECT : E_SUCCESS_EFFECT);
    std::vector<std::string> texts;
    // The queue is emptied before anything is shown, so a text whose layout fails to load is
    // logged and not tried again.
    texts.swap(texts_);
    for (size_t i = 0; i < texts.size(); ++i) rise(texts[i], colour, static_cast<int>(i));
}

void CPrompt::ShowPanelEx() {
    std::map<std::string, kv::Color3B> coloured;
    coloured.swap(coloured_);
    int index = 0;
    // Counts downward, so these prompts stack in the opposite direction to those of ShowPanel.
    for (const auto& [text, colour] : coloured) rise(text, colour, index--);
}

void CPrompt::rise(const std::string& text, const kv::Color3B& colour, int index) {
    kv::ui::Widget* prompt = loadPanelLayout(kLayout);
    if (!prompt) {
        kv::log("prompt not shown: %s", text.c_str());
        return;
    }
    prompt->setCascadeColorEnabled(false);
    if (auto* label = dynamic_cast<kv::ui::Label*>(prompt->findChildByName(kTextName))) {
        label->setText(text);
        label->setColor(colour);
    }
    const kv::Size size = prompt->getSize();
    // For a height of 40 the spacing is 30: indexes 0, 1, 2 give y 0, 30, 60, and 0, -1, -2 give
    // 0, -30, -60.
    prompt->setPosition(-size.width / 2, static_cast<float>(index) * (size.height / 2 + 10));
    CUIManager::GetInstance()->AddToTopView(prompt);
    // Removal comes last in the sequence, so the prompt leaves the tree only once the rise is
    // over.
    prompt->runAction(kv::Sequence::create(kv::MoveBy::create(kRiseSeconds, kv::Vec2(0, kRise)),
                                           kv::RemoveSelf::create(true)));
}

void popGamePrompt(const char* text) {
    CPrompt::GetInst()->AddPromt(text);
    CPrompt::GetInst()->ShowPanel(kPlain);
}
