#pragma once

#include <vector>

#include "Classes/ui/SceneObject.h"
#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

class CMessageMgr;
class CNewsData;
class CNewsPanel;

// A reader of the news feed: given each accepted answer's "data", which dies right after the
// call (copy what is kept).
class NewsMgrNotifyDelegate {
public:
    virtual ~NewsMgrNotifyDelegate() = default;
    virtual void onNewsUpdated(const kv::JsonValue& feed) = 0;
};

// The player's news feed: asks the game server ("get"/"message") on a request manager of its
// own, keeps the notices (CNewsData), hands every answer's feed to its readers and owns the
// native news panel. Main thread only.
class CNewsMgr : public kv::Ref {
public:
    static CNewsMgr* GetInst();
    static void purgeInstance();
    // The instance if it was made (never makes one).
    static CNewsMgr* existingInstance();

    // Asks for the feed; `all` asks for everything rather than what is new.
    void RequestNews(bool all);
    void ResponseNews(kv::JsonDocument* answer);
    // Called once after login; nothing to do.
    void StartRequest() {}
    // A poll step: RequestNews(false).
    void RepeatRequest(float dt);
    // Polls every `seconds` (the first request at once, asking for everything) until
    // stopPolling; polling again just changes the interval.
    void startPolling(float seconds);
    void stopPolling();
    bool isPolling() const;

    // A reader is kept once ("Already registered !!" for a second time) and not owned.
    void registerNewsReader(NewsMgrNotifyDelegate* reader);
    void unregisterNewsReader(NewsMgrNotifyDelegate* reader);
    bool hasReader(NewsMgrNotifyDelegate* reader) const;

    // The parsed news, or null before the first accepted answer.
    CNewsData* GetNewsData() const { return news_; }

    // The scripts' news panel with tag % 100.
    void ShowNewsPanel(int tag);
    // The native news panel on the current layer, with its tab (100 all .. 104 fragment).
    void ShowNativeNewsPanel(int tag);
    // Closes the native news panel.
    void HideNewsPanel();
    CNewsPanel* GetNewsPanel() const { return panel_.getPanel(); }
    void resumeNews();
    void haltNews() {}

    CMessageMgr* requestManager() const { return requests_; }
    // Whether the player is in a legion: "getLegionDataAPI"'s "id" above 0.
    static bool IsInLegion();
    // The "id" of "getLegionDataAPI"'s JSON text (-1 when missing or unreadable).
    static int LegionId();

private:
    CNewsMgr();
    ~CNewsMgr() override;

    // Receives the answers for the manager: the request manager keeps its target until the
    // answer, and a target that owned the request manager would never go.
    class Responder;
    Responder* responder_ = nullptr;   // retained
    CMessageMgr* requests_ = nullptr;  // retained
    SceneObject<CNewsPanel> panel_;
    std::vector<NewsMgrNotifyDelegate*> readers_;
    CNewsData* news_ = nullptr;  // retained
};
