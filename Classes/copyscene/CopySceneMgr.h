#pragma once

#include "engine/base/Ref.h"
#include "engine/json/JsonDocument.h"

// Replays of recorded battles: asks the game server for a battle ("get"/"replay") and hands
// its report to the battle playback. No state of its own. Main thread only.
class CCopySceneMgr : public kv::Ref {
public:
    static CCopySceneMgr* getInst();
    // Drops the instance (at exit and in tests).
    static void purgeInstance();

    // `place` names where the battle was fought, `id` which one. Nothing for a null place;
    // otherwise the request goes out as {"place": place, "id": id}.
    void doReplay(const char* place, int id);

    // The answer: a refusal or an answer without "data" changes nothing. Otherwise the news
    // panel closes, the award list is emptied and the report plays (skip mode 2, origin 999);
    // a "battle" that is no playable report shows "E_STR_REPLAY_NOT_FOUND" instead of a
    // playback that never ends.
    void _replayRespone(kv::JsonDocument* answer);

    static constexpr int kSkipMode = 2;
    static constexpr int kOrigin = 999;

private:
    CCopySceneMgr() = default;
};
