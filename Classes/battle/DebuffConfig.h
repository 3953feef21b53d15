#pragma once

#include <map>
#include <string>
#include <string_view>

// How one debuff shows on a legion.
struct DebuffElement {
    // Display types.
    static constexpr int kEffectAnimation = 1;  // an effect animation on the legion
    static constexpr int kBuffState = 2;        // reported to the field as a buff state

    int key = 0;  // the debuff's bit value (1 << n)
    std::string name;
    std::string effect;
    int type = 0;
    float offsetX = 0, offsetY = 0;
    std::string extra[3];
};

// The debuff table "data/local/debuffconf.dat", by bit value.
class DebuffConfig {
public:
    static constexpr size_t kFieldCount = 9;
    static constexpr const char* kFileName = "data/local/debuffconf.dat";

    static DebuffConfig* sharedDb();
    static void purge();
    void reload();
    // Loads table text (the first line with a key wins); the rows kept.
    int InitData(std::string_view text);

    // The element with exactly that key, or null.
    const DebuffElement* getDebuff(int bitValue) const;
    const std::map<int, DebuffElement>& GetItems() const { return items_; }

    DebuffConfig() = default;

private:
    std::map<int, DebuffElement> items_;
};
