#pragma once

#include "engine/json/JsonValue.h"

// The player model's part of a successful login answer, as the login layer
// (`CMainLayer::OnLoginResponse`) does it around its own steps, for tools and tests that have
// no login layer: the model starts over from the answer. In order: every object discarded (the
// scripts are not told), the user data reset, one placeholder with count 0 per material, gem and
// hero-card table row, the player's own object, the ingest of the answer's "data", then the
// answer's "serverTime" as the server clock.
void IngestLoginAnswer(const kv::JsonValue& answer);

// The placeholders alone (also made when the login layer starts).
void CreatePlaceholderItems();
