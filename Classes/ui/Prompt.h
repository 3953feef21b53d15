#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

// Floating text prompts: each pending text rises from the middle of the screen, in the panel
// manager's top view, and vanishes after 1.5 s. Texts come localised.
class CPrompt {
public:
    static CPrompt* GetInst();
    static constexpr const char* kLayout = "panel/prompt.json";
    static constexpr const char* kTextName = "prompt_txt_tx";

    // Null counts as empty; the same text may wait twice.
    void AddPromt(const char* text);
    // Shows the pending texts in `colour`, the second above the first, and so on; the failure
    // sound for the alarm colour (230, 45, 40), the success sound otherwise.
    void ShowPanel(const kv::Color3B& colour);
    // One pending text in its own colour; a text already waiting keeps its first colour.
    void AddPromtWithColor(const char* text, const kv::Color3B& colour);
    // Shows the coloured texts in text order, each below the one before, without a sound.
    void ShowPanelEx();

    size_t pendingCount() const { return texts_.size() + coloured_.size(); }

private:
    CPrompt() = default;
    void rise(const std::string& text, const kv::Color3B& colour, int index);

    std::vector<std::string> texts_;
    std::map<std::string, kv::Color3B> coloured_;
};

// Shows `text` as a prompt at once.
void popGamePrompt(const char* text);
