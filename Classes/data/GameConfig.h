#pragma once

// Typed reads of the named global values of "global.dat".
class CGameConfig {
public:
    static CGameConfig* GetInst();

    // First row with that name. Missing (or a null name): null, -1, -1.0.
    const char* GetStrValue(const char* name) const;
    int GetIntValue(const char* name) const;
    float GetFloatValue(const char* name) const;
};

// Last row with that name. Missing: "" / `def`; an empty value also gives `def`.
const char* getGlobalStrValue(const char* name);
int getGlobalIntValue(const char* name, int def);
float getGlobalFloatValue(const char* name, float def);
