// Buttons that carry a sound id: the sound manager plays it when the button goes down.
#include "Classes/util/Snd.h"
#include "Classes/util/SoundMgr.h"
#include "engine/ui/Button.h"

void CSoundMgr::onButtonPushed(kv::ui::Button* button) {
    if (button) PlayGameSound(button->getSoundId());
}

namespace Snd {

void addSoundIdToButton(kv::ui::Button* button, int id) {
    if (!button) return;
    button->setSoundId(id);
    button->addTouchEventListener(kv::ui::TouchEventType::Began, [](kv::ui::Widget* w) {
        CSoundMgr::GetInst()->onButtonPushed(static_cast<kv::ui::Button*>(w));
    });
}

}  // namespace Snd
