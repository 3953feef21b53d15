#pragma once

#include <string>

// Free functions bound for the scripts beside the player facade.

// A version text a.b.c (dots as separators, three integers) against "1.0.00": true when its
// first number is greater, or the first numbers are equal and its second is greater.
bool isGreaterThanMe(const std::string& version);
// Always "": this build hands the scripts no device id.
std::string getUniqueDeviceID();
// Logs "exchangeCash calling...%s" with the product and starts a purchase of premium currency
// through the platform SDK bridge (`Third::setBuyCashNum`). `kind` is the script's own tag.
void exchangeCash(int kind, int amount, int price, const std::string& product,
                  const std::string& extra);
