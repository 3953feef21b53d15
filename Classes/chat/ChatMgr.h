#pragma once

#include <array>
#include <string>
#include <vector>

#include "Classes/chat/ChatData.h"
#include "Classes/chat/NewsMgr.h"
#include "Classes/net/CMessageMgr.h"
#include "Classes/ui/SceneObject.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

class CChatMainPanel;

// Where loudspeaker lines are shown (the main city).
class ChatViewDelegate {
public:
    virtual ~ChatViewDelegate() = default;
    virtual void updateLoudSpeaker(const std::string& name, const std::string& content) = 0;
    virtual void hideLoudSpeaker() = 0;
};

// The chat window's holder: it stays when every panel is closed.
class ChatSceneObj : public SceneObject<CChatMainPanel> {
public:
    bool ShouldBePersistent() override { return true; }
    std::string getName() override { return "CChatMainPanel"; }
};

// The chat: four channels of lines fed by the news feed and by the answers to the player's own
// sends, the sends themselves, red bags, the chat window and the loudspeaker line of one view.
// What players type is masked by the word filter before it goes out; what the window shows is
// masked again. Main thread only.
class CChatMgr : public kv::Ref, public NewsMgrNotifyDelegate {
public:
    static CChatMgr* getInst();
    // Drops the instance, its lines and its window (at exit and in tests).
    static void purgeInstance();

    void registerViewDelegate(ChatViewDelegate* view) { view_ = view; }
    void unregisterViewDelegate() { view_ = nullptr; }
    ChatViewDelegate* getViewDelegate() const { return view_; }
    // The view's widgets are gone: forget the view and take the window down.
    void resetPanels();
    void viewActivated() {}
    void backFromStore() {}

    void onNewsUpdated(const kv::JsonValue& feed) override;

    // The three sends; nothing goes out for an empty text (after masking the text is never
    // empty when it was not before).
    void sendWorldChat(const std::string& name, const std::string& text);
    void sendLegion(const std::string& name, const std::string& text);
    void sendLoudSpeaker(const std::string& name, const std::string& text);
    // The window's send button: checks the input and the speakers for the active channel.
    void sendFromWindow(const std::string& text);
    void openChatRedBag(int id);

    void onWorldChatResponse(kv::JsonDocument* answer);
    void onLegionResponse(kv::JsonDocument* answer);
    void onLoudSpeakerResponse(kv::JsonDocument* answer);
    void onChatRedBagResponse(kv::JsonDocument* answer);

    // Appends to the channel's pending lines (channels out of range are ignored).
    void insertNewChatData(int channel, const ST_ChatData& line);

    // Shows the window when `force` is set or it was wanted before, and marks it wanted.
    void ShowChatPanel(bool force);
    void HideChatPanel();
    // Whether the window is slid in.
    bool isOpen() const;
    // Slides the window out when it is in.
    void slowClosePanel();
    void CloseBtnVisible(bool visible);
    void SetInputEnabled(bool enabled);
    void UpdataChatPanel();
    void UpdataLegion();
    void fireChatUpdateEvent();

    CChatMainPanel* GetChatPanel() const { return sceneObj_.getPanel(); }
    ChatSceneObj* GetSceneObj() { return &sceneObj_; }
    bool isWanted() const { return wanted_; }

    int getActiveChannel() const { return active_; }
    void setActiveChannel(int channel) { active_ = channel; }
    const std::vector<ST_ChatData>& shownLines(int channel) const;
    const std::vector<ST_ChatData>& pendingLines(int channel) const;
    // For the window's first fill of a channel: its shown lines cut to the newest kMaxShown.
    const std::vector<ST_ChatData>& reloadShown(int channel);
    // Moves the channel's pending lines to its shown lines and gives the ones to add as cells
    // (a red bag already shown is dropped).
    std::vector<ST_ChatData> takePending(int channel);

    static constexpr size_t kMaxShown = 30;
    static constexpr int kSmallSpeaker = 38;
    static constexpr int kLoudSpeaker = 39;
    static constexpr char kMask = '*';

private:
    CChatMgr() = default;
    ~CChatMgr() override;
    static bool validChannel(int channel) { return channel >= 0 && channel < E_CHAT_CHANNEL_COUNT; }
    void sendLine(const char* act, const std::string& name, const std::string& text, bool withKey,
                  SEL_JsonResponse callback);
    void storeAnswerLine(kv::JsonDocument* answer, int channel, int speaker);

    std::array<std::vector<ST_ChatData>, E_CHAT_CHANNEL_COUNT> shown_;
    std::array<std::vector<ST_ChatData>, E_CHAT_CHANNEL_COUNT> pending_;
    ChatViewDelegate* view_ = nullptr;
    ChatSceneObj sceneObj_;
    bool wanted_ = false;
    int active_ = E_CHAT_CHANNEL_WORLD;
};
