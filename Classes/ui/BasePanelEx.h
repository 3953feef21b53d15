#pragma once

#include <string>

#include "Classes/ui/IBasePanel.h"

// The panel of the scripts: its name, layout and ordering come from the script, and its events
// go to script handlers (ScriptHandlerMgr handles, 0 for none; the panel releases them).
class BasePanelEx : public IBasePanel {
public:
    // Autoreleased.
    static BasePanelEx* create(const char* resPath, const char* name, bool ordered);
    BasePanelEx(std::string resPath, std::string name, bool ordered);
    ~BasePanelEx() override;

    std::string GetPanelName() override { return name_; }
    std::string GetPanelResPath() override { return resPath_; }
    bool isOrdered() override { return ordered_; }
    void Init() override;
    void OnShow() override;
    void OnHide() override;
    void OnOverlapped() override;
    void onPanelDestroyed(kv::Ref* object) override;
    kv::ui::Widget* GetSelf() override;

    // Each replaces (and releases) the handler in its slot.
    void registerInitHandler(int handler) { replace(init_, handler); }
    void registerOnShowHandler(int handler) { replace(show_, handler); }
    void registerOnHideHandler(int handler) { replace(hide_, handler); }
    void registerOnDestroyHandler(int handler) { replace(destroy_, handler); }
    void registerForceUpdateHandler(int handler) { replace(forceUpdate_, handler); }
    void registerOnOverlappedHandler(int handler) { replace(overlapped_, handler); }
    void unregisterInitHandler() { replace(init_, 0); }
    void unregisterOnShowHandler() { replace(show_, 0); }
    void unregisterOnHideHandler() { replace(hide_, 0); }
    void unregisterOnDestroyHandler() { replace(destroy_, 0); }
    void unregisterForceUpdateHandler() { replace(forceUpdate_, 0); }
    void unregisterOnOverlappedHandler() { replace(overlapped_, 0); }

    // Makes `handler` the tap handler of the built tree's child `childName`; a handler that
    // finds no such child is released.
    void registerScriptTapHandler(const char* childName, int handler);
    // Init stretches the background child to the window (VX_TOOLS::AdaptWindowForFullScreen).
    void setAdaptInfo(const char* backgroundName, const char* contentName);
    // Calls the force-update handler.
    void distributeForceUpdate();

private:
    static void replace(int& slot, int handler);
    static void run(int handler);

    std::string resPath_;
    std::string name_;
    bool ordered_;
    int init_ = 0, show_ = 0, hide_ = 0, destroy_ = 0, forceUpdate_ = 0, overlapped_ = 0;
    std::string adaptBackground_, adaptContent_;
    bool adapt_ = false;
};
