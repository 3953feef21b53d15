#pragma once

#include <map>
#include <string>

class IBasePanel;

// The order in which ordered panels were opened: every opening gives the panel's name the next
// number, so the top-most panel is the one with the highest number. The player guide floats
// above everything and never counts as the top-most.
class OrderMaintainer {
public:
    static constexpr const char* kGuidePanel = "player-guide-panel-in-lua";

    // Gives `name` the next number (an open name moves to the top) and `panel` as its panel.
    void checkIn(const std::string& name, IBasePanel* panel);
    // Drops `name`, but only while it still belongs to `panel`; true when it was dropped.
    bool checkOut(const std::string& name, IBasePanel* panel);
    bool contains(const std::string& name) const { return numbers_.count(name) != 0; }
    IBasePanel* getPanel(const std::string& name) const;
    int getNumber(const std::string& name) const;

    // The highest-numbered name other than the guide's; "" when none.
    std::string getTopMostName() const;
    IBasePanel* getTopMostPanel() const { return getPanel(getTopMostName()); }
    // The highest name is skipped whatever it is; then the next that is not the guide's.
    std::string getSecondTopMostName() const;

    size_t size() const { return numbers_.size(); }
    void clear();

private:
    std::map<std::string, int> numbers_;
    std::map<std::string, IBasePanel*> panels_;
    int counter_ = 0;
};

// One entry of the order, ranked by its number.
struct PriE {
    std::string name;
    int number;
    bool operator<(const PriE& o) const { return number < o.number; }
};
