#pragma once

#include <string>

#include "Classes/chat/ChatMgr.h"

class CMainScenePanel;

// The main city as the chat's view: loudspeaker lines go to the city panel.
class CityChatView : public ChatViewDelegate {
public:
    static CityChatView& instance();

    void setPanel(CMainScenePanel* panel) { panel_ = panel; }
    CMainScenePanel* getPanel() const { return panel_; }
    void updateLoudSpeaker(const std::string& name, const std::string& content) override;
    void hideLoudSpeaker() override;

    // The city came up: the chat reads the news (polled every kPollSeconds while the city is
    // up), takes the city as its view and takes input; its window is put at the screen's edge.
    static void cityShown(CMainScenePanel* panel);
    // The city went away: the chat stops reading news and forgets the view.
    static void cityHidden(CMainScenePanel* panel);
    static constexpr float kPollSeconds = 10;

private:
    CityChatView() = default;
    CMainScenePanel* panel_ = nullptr;
};
