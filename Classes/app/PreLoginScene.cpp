/*
 * Shows the logo on white, then hands over to the main scene. The constructor builds the nodes and
 * starts the timed sequence, which ends in exitScene; the Java side can call exitScene earlier.
 * The static pointer tells whether the logo scene is still to be left, so whichever call comes
 * first does the work.
 */
#include "Classes/app/PreLoginScene.h"

#include "Classes/app/MasterScene.h"
#include "Classes/app/base/AppHooks.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/log/Log.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"

CPreLoginScene* CPreLoginScene::sm_gpPreLogin = nullptr;

CPreLoginScene* CPreLoginScene::create() {
    return kv::makeAutoreleased<CPreLoginScene>();
}

CPreLoginScene::CPreLoginScene() {
    const kv::Size win = kv::Director::instance().getWinSize();
    setContentSize(win);
    kv::LayerColor* white =
        kv::LayerColor::create(kv::Color4B(255, 255, 255, 255), win.width, win.height);
    addChild(white);

    kv::Sprite* logo = kv::Sprite::create(kLogoImage);
    logo->setPosition(win.width / 2, win.height / 2);
    // Starts invisible, so the logo does not show during the delay before the fade-in.
    logo->setOpacity(0);
    white->addChild(logo);
    // 0.5 s wait, 0.5 s fade-in, 1.5 s hold and 0.5 s fade-out: exitScene comes after 3 s.
    logo->runAction(kv::Sequence::create(kv::DelayTime::create(0.5), kv::FadeIn::create(0.5),
                                         kv::DelayTime::create(1.5), kv::FadeOut::create(0.5),
                                         kv::CallFunc::create([] { exitScene(); })));
    sm_gpPreLogin = this;
    kv::log("logo scene: showing %s", kLogoImage);
}

CPreLoginScene::~CPreLoginScene() {
    // Clears the pointer only if it still means this scene, so a newer logo scene keeps its own.
    if (sm_gpPreLogin == this) sm_gpPreLogin = nullptr;
}

void CPreLoginScene::exitScene() {
    if (!sm_gpPreLogin) return;
    kv::log("logo scene: leaving for the main scene at %.2f s",
            kv::Director::instance().getTotalTime());
    MasterScene* master = MasterScene::createWithMainLayer();
    kv::Director::instance().replaceScene(kv::TransitionCrossFade::create(0.05, master));
    // From here on a second call, from the sequence or from Java, returns at the top and cannot
    // start another transition or login.
    sm_gpPreLogin = nullptr;
    // Seam: `Third::ShowLogin()` (it schedules the SDK's login 0.5 s later).
    AppHooks::call(AppHooks::instance().showSdkLogin, "SDK login (Third::ShowLogin)");
}
