#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSource.h"
#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

enum class CheckBoxEvent { Selected = 0, Unselected = 1 };

// A box with a cross. The background shows its selected picture while selected or pressed, its
// disabled picture while not bright; the cross shows while selected (its disabled picture while
// not bright). Pictures a state lacks fall back to the plain background or cross. A release on
// the box toggles the selection and reports it. The widget has the background's size.
class CheckBox : public Widget {
public:
    static CheckBox* create();
    CheckBox();
    const char* scriptTypeName() const override { return "kv::ui::CheckBox"; }

    // Empty paths leave that picture as it is.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);
    void loadTextureBackGround(const std::string& path);
    void loadTextureBackGroundSelected(const std::string& path);
    void loadTextureBackGroundDisabled(const std::string& path);
    void loadTextureFrontCross(const std::string& path);
    void loadTextureFrontCrossDisabled(const std::string& path);

    // Changes the look only; no event.
    void setSelectedState(bool selected);
    bool getSelectedState() const { return selected_; }

    using EventListener = std::function<void(CheckBox*, CheckBoxEvent)>;
    int addEventListener(EventListener fn) { return events_.add(std::move(fn)); }
    void removeEventListener(int id) { events_.remove(id); }
    // Script handler called with (check box, event number); released with the widget.
    void addScriptEventHandler(int handler) { events_.addScript(handler); }

    // The background and cross pictures shown now (null when hidden or not loaded).
    ImageNode* getShownBackground() const;
    ImageNode* getShownCross() const;

    void onTouchEnded(Touch* touch) override;

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;
    void onStateChanged() override;
    void onFlipChanged() override;

private:
    void load(ImageNode*& node, int z, const std::string& path);
    std::array<ImageNode*, 5> pictures() const;  // unmade ones are null
    void refreshLook();

    // Renderer children, made when their image is loaded.
    ImageNode* bg_ = nullptr;
    ImageNode* bgSelected_ = nullptr;
    ImageNode* bgDisabled_ = nullptr;
    ImageNode* cross_ = nullptr;
    ImageNode* crossDisabled_ = nullptr;
    bool selected_ = false;

    EventSource<CheckBox, CheckBoxEvent> events_;
};

}  // namespace kv::ui
