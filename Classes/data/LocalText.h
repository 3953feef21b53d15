#pragma once

#include <string>

// Text and resource lookups for the rest of the game and the scripts.

// The local text of an E_STR_ key; the key itself when the table lacks it (never null).
const char* getLocalStringValue(const char* key);
// Stores the key passed through the display-text hook (that is, the key) into `out`; 1.
int getLocalString(const char* key, std::string& out);
// The path of a resource key; "" when missing.
const char* getResourcePath(const char* key);
// The resource address of a platform number; "" when missing.
std::string getResourceServerUri(int platform);
