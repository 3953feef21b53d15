#pragma once

#include <vector>

#include "Classes/player/Awards.h"

// The award list of the last battle, filled by the scripts from an award JSON text and shown
// by the copy scene. Main thread only.
class CBattleData {
public:
    static CBattleData* getInst();

    void clearAwardView();
    // Replaces the list from a JSON array of award elements: each element the award text
    // helpers can read (VX_TOOLS::makeAwardString) becomes a display record; the rest are
    // skipped, and text that is no JSON array leaves the list empty.
    void updateAwardView(const char* text);

    const std::vector<ST_Award>& GetAwards() const { return awards_; }

private:
    CBattleData() = default;
    std::vector<ST_Award> awards_;
};
