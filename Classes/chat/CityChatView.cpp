/*
 * Links the chat and the news feed to the main city's panel while that panel is up. cityShown sets
 * the link up and cityHidden takes it down; loudspeaker calls go through the stored panel pointer
 * and do nothing while it is null.
 */
#include "Classes/chat/CityChatView.h"

#include "Classes/city/MainScenePanel.h"
#include "engine/log/Log.h"

CityChatView& CityChatView::instance() {
    static CityChatView view;
    return view;
}

void CityChatView::updateLoudSpeaker(const std::string& name, const std::string& content) {
    if (panel_) panel_->updateLoudSpeaker(name, content);
}

void CityChatView::hideLoudSpeaker() {
    if (panel_) panel_->hideChatView();
}

void CityChatView::cityShown(CMainScenePanel* panel) {
    CChatMgr* chat = CChatMgr::getInst();
    CNewsMgr* news = CNewsMgr::GetInst();
    if (!news->hasReader(chat)) news->registerNewsReader(chat);
    instance().setPanel(panel);
    chat->registerViewDelegate(&instance());
    chat->viewActivated();
    chat->SetInputEnabled(true);
    chat->ShowChatPanel(true);
    news->startPolling(kPollSeconds);
}

void CityChatView::cityHidden(CMainScenePanel* panel) {
    (void)panel;
    // existingInstance makes nothing, so hiding the city never creates a news manager just to stop
    // it.
    if (CNewsMgr* news = CNewsMgr::existingInstance()) {
        news->unregisterNewsReader(CChatMgr::getInst());
        news->stopPolling();
    }
    CChatMgr::getInst()->unregisterViewDelegate();
    instance().setPanel(nullptr);
}
