/*
 * Lets scripts hold panels: each holder keeps the layout path, name and ordering from which it can
 * make a BasePanelEx, and owns at most one panel at a time. The constructor makes the first panel;
 * hiding or a failed show drops it, and the next show makes another.
 */
#include "Classes/ui/SceneObjEx.h"

#include <memory>
#include <vector>

#include "Classes/ui/PanelLayout.h"

namespace {

// The script holders, kept for the life of the process.
std::vector<std::unique_ptr<SceneObjEx>>& scriptHolders() {
    // Allocated with new and never deleted, so no holder's destructor closes a panel during static
    // destruction at exit.
    static auto* holders = new std::vector<std::unique_ptr<SceneObjEx>>();
    return *holders;
}

}  // namespace

SceneObjEx* SceneObjEx::createObj(const char* resPath, const char* name, bool reload,
                                  bool persistent, bool ordered) {
    const std::string path = resPath ? resPath : "";
    if (reload) forgetPanelLayout(path);
    scriptHolders().push_back(
        std::make_unique<SceneObjEx>(path, name ? name : "", persistent, ordered));
    return scriptHolders().back().get();
}

SceneObjEx::SceneObjEx(std::string resPath, std::string name, bool persistent, bool ordered)
    : resPath_(std::move(resPath)),
      name_(std::move(name)),
      persistent_(persistent),
      ordered_(ordered),
      panel_(new BasePanelEx(resPath_, name_, ordered_)) {}

SceneObjEx::~SceneObjEx() {
    if (BasePanelEx* panel = panel_) {
        panel_ = nullptr;
        closeOrRelease(panel);
    }
}

bool SceneObjEx::ShowUi(int mode, int layerType) {
    if (!panel_) panel_ = new BasePanelEx(resPath_, name_, ordered_);
    if (OpenPanel(panel_, mode, layerType)) return true;
    // A refused panel is given up, so the next show starts afresh.
    panel_->release();
    panel_ = nullptr;
    return false;
}

void SceneObjEx::HideUi(int mode, bool skipTopRefresh) {
    if (!panel_) return;
    BasePanelEx* panel = panel_;
    panel_ = nullptr;
    ClosePanel(panel, mode, skipTopRefresh);
}

std::string SceneObjEx::getName() {
    return panel_ ? panel_->GetPanelName() : std::string();
}
