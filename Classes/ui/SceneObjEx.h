#pragma once

#include <string>

#include "Classes/ui/BasePanelEx.h"
#include "Classes/ui/SceneObject.h"

// The holder scripts make for their panels. Holders made by createObj live for the process
// (scripts keep them); each show after a hide makes a fresh BasePanelEx of the same layout,
// name and ordering.
class SceneObjEx : public ISceneObject {
public:
    // With `reload`, the layout is read from its file again on the next build.
    static SceneObjEx* createObj(const char* resPath, const char* name, bool reload,
                                 bool persistent, bool ordered);
    SceneObjEx(std::string resPath, std::string name, bool persistent, bool ordered);
    ~SceneObjEx() override;

    // The panel now held (null while hidden until the next show).
    BasePanelEx* getPanelObj() const { return panel_; }
    bool ShowUi(int mode, int layerType) override;
    void HideUi(int mode, bool skipTopRefresh) override;
    bool ShouldBePersistent() override { return persistent_; }
    std::string getName() override;

private:
    std::string resPath_;
    std::string name_;
    bool persistent_;
    bool ordered_;
    BasePanelEx* panel_ = nullptr;  // the holder's reference
};
