#pragma once

#include <string>
#include <vector>

#include "Classes/chat/ChatData.h"
#include "Classes/ui/IBasePanel.h"
#include "engine/ui/Panel.h"

namespace kv::ui {
class Button;
class Label;
class ScrollView;
class TextField;
}  // namespace kv::ui

// One chat line in the window: the sender, the text (masked by the word filter) or the red
// bag's text, how long ago, and for someone else's red bag the button that opens it.
class CChatCellPanel : public kv::ui::Panel {
public:
    static constexpr const char* kLayout = "panel/chat_info_panel.json";
    static CChatCellPanel* create();
    // A cell from its layout showing `line`; null when the layout cannot be read.
    static CChatCellPanel* createForLine(const ST_ChatData& line);

    void setLine(const ST_ChatData& line);
    const ST_ChatData& getLine() const { return line_; }
    void refreshTime();

private:
    ST_ChatData line_;
};

// The chat window: a background that slides in from the left over the screen, the channel
// buttons, the speaker count, the text input in the place of an image, and the newest lines of
// the active channel at the top of a clipped list.
class CChatMainPanel : public IBasePanel {
public:
    static constexpr const char* kName = "CChatMainPanel";
    static constexpr const char* kLayout = "panel/chat_bg_panel.json";
    static constexpr int kZOrder = 999999;
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr float kTimeRefreshSeconds = 60;
    static constexpr int kClickSound = 100;
    static constexpr int kCloseSound = 110;
    static constexpr int kInputFontSize = 24;

    CChatMainPanel() = default;
    ~CChatMainPanel() override;

    std::string GetPanelName() override { return kName; }
    std::string GetPanelResPath() override { return kLayout; }
    bool GetExclusiveFlag() override { return false; }
    bool isOrdered() override { return false; }
    void Init() override;
    void onPanelDestroyed(kv::Ref* object) override;

    // Slides the window in or out.
    void toggle();
    bool isOpen() const { return open_; }
    void activateChannel(int channel);
    // Adds the channel's waiting lines (and, on an empty list, its newest shown ones).
    void refreshLines();
    // Empties the list and fills it again.
    void reloadLines();
    void refreshSpeakers();
    void clearInput();
    void setInputEnabled(bool enabled);
    void setCloseButtonVisible(bool visible);
    // Cuts the input to "DialogLimit" characters (with a message box) when it is longer.
    void checkInputLimit();
    // The send button.
    void send();
    void update(float dt);
    // Shown only while the city (or nothing ordered) is the top panel.
    void followTopPanel();

    kv::ui::TextField* getInput() const { return input_; }
    kv::ui::Widget* getBackground() const { return background_; }
    kv::ui::ScrollView* getList() const { return list_; }
    // The cells of the list, top first.
    const std::vector<CChatCellPanel*>& getCells() const { return cells_; }

private:
    void addCellAtTop(const ST_ChatData& line);
    void layoutCells();
    void placeInput();

    kv::ui::Widget* background_ = nullptr;  // in the tree
    kv::ui::TextField* input_ = nullptr;
    kv::Vec2 inputPos_;
    kv::ui::ScrollView* list_ = nullptr;
    kv::ui::Button* close_ = nullptr;
    std::vector<kv::ui::Button*> channelButtons_;
    std::vector<CChatCellPanel*> cells_;  // in the list, top first
    bool open_ = false;
    float sinceTimeRefresh_ = 0;
    bool scheduled_ = false;
};
