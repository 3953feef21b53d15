#pragma once

#include <string>

#include "Classes/ui/PanelFunctions.h"

// Closes the panel through the panel manager if there is one, or just releases it.
void closeOrRelease(IBasePanel* panel);

// The holder of one panel: feature code keeps a holder and shows it through ShowUiObject /
// HideUiObject; the holder makes its panel when shown and forgets it when hidden (the next show
// makes a fresh one). A holder that dies is forgotten by the panel manager.
class ISceneObject {
public:
    ISceneObject() = default;
    ISceneObject(const ISceneObject&) = delete;
    ISceneObject& operator=(const ISceneObject&) = delete;
    virtual ~ISceneObject();

    // True when the panel is on screen afterwards.
    virtual bool ShowUi(int mode, int layerType) = 0;
    virtual void HideUi(int mode, bool skipTopRefresh) = 0;
    // Persistent holders stay when every panel is closed.
    virtual bool ShouldBePersistent() { return false; }
    virtual std::string getName() { return std::string(); }
};

// Holds one panel of class T (made with `new T()`, its reference held until it is hidden).
template <class T>
class SceneObject : public ISceneObject {
public:
    ~SceneObject() override { dropPanel(); }

    bool ShowUi(int mode, int layerType) override {
        if (!panel_) panel_ = new T();
        PreProcess();
        if (OpenPanel(panel_, mode, layerType)) return true;
        releasePanel();
        return false;
    }
    void HideUi(int mode, bool skipTopRefresh) override {
        if (!panel_) return;
        T* panel = panel_;
        panel_ = nullptr;
        ClosePanel(panel, mode, skipTopRefresh);
    }
    // Runs before each show, once the panel exists.
    virtual void PreProcess() {}

    T* getPanel() const { return panel_; }
    // The panel, made now if the holder has none.
    T* getOrCreatePanel() {
        if (!panel_) panel_ = new T();
        return panel_;
    }

protected:
    void releasePanel() {
        if (T* panel = panel_) {
            panel_ = nullptr;
            panel->release();
        }
    }
    // A holder that dies with its panel on screen takes it off at once.
    void dropPanel() {
        if (!panel_) return;
        T* panel = panel_;
        panel_ = nullptr;
        closeOrRelease(panel);
    }

private:
    T* panel_ = nullptr;
};
