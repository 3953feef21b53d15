// The login ingest of a large account (300 heroes, 2,000 equipment pieces with gems, every
// material, gem and hero card stack) against a RapidJSON parse of the same text in the same
// run. The ingest is timed on the parsed answer, with the scripts told of every creation
// (pool functions that do nothing) and with notifications muted (the model's own work). The
// objects of the previous iteration (about 2,300) are torn down before the clock runs again, so
// the figure is the ingest alone.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "Classes/data/GameDataMgr.h"
#include "Classes/player/ItemFactories.h"
#include "Classes/player/LoginIngest.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXNotify.h"
#include "Classes/player/VXObjectManager.h"
#include "engine/files/FileSystem.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

// The two sizes depend on each other: makeAnswer gives each hero a block of six piece numbers, so
// with 300 heroes the last weapon id is 11794 and kPieces must be at least 1795 for that piece to
// exist.
constexpr int kHeroes = 300;
constexpr int kPieces = 2000;

// Builds the answer by string appending from a fixed seed, so every run of one build ingests and
// parses the same text.
std::string makeAnswer() {
    uint32_t seed = 4242;
    auto next = [&seed](uint32_t mod) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low 8 bits, which repeat with short periods in a generator modulo 2^32, and
        // keeps 24 bits, so the cast to int stays non-negative. The result lies in 0 to mod - 1,
        // and mod must not be 0.
        return static_cast<int>(((seed >> 8) & 0xffffff) % mod);
    };
    // Indexed below with next(10) and next(6), so those literals have to change together with the
    // lengths of these arrays.
    const int tableIds[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};
    const int gemIds[] = {3001, 3002, 3003, 3101, 3102, 3201};
    std::string s = R"({"code":0,"serverTime":1767000000,"data":{"_id":7,)";
    s += R"("mark":{"tutorial":40,"tutorial_open":9,"first_login":0},)";
    s += R"("info":{"un":"Bench","headpic":"h.png","create":1764547200},)";
    s += R"("status":{"xp":90000,"gold":500000,"cash":900,"level":40,"vip":5,"food":80},)";
    s += R"("equips":{)";
    for (int i = 0; i < kPieces; ++i) {
        if (i) s += ',';
        // Every third piece of the first 1800 has an owner, two per hero: pieces 0 and 3 go to
        // hero 1, 6 and 9 to hero 2, and 1797 to hero 300. The rest get role 0.
        const int owner = i < kHeroes * 6 && i % 3 == 0 ? 1 + i / 6 : 0;
        s += "\"" + std::to_string(10000 + i) + "\":{\"id\":" + std::to_string(tableIds[next(10)]) +
             ",\"attr_id\":" + std::to_string(next(11)) +
             ",\"strength\":" + std::to_string(next(10)) + ",\"role\":" + std::to_string(owner) +
             ",\"god\":{\"attr_id\":" + std::to_string(next(5)) +
             ",\"star\":" + std::to_string(next(5)) + ",\"now_exp\":" + std::to_string(next(100)) +
             ",\"up_exp\":100},\"gems\":{\"1\":" + std::to_string(gemIds[next(6)]) +
             ",\"2\":" + std::to_string(gemIds[next(6)]) + "}}";
    }
    s += R"(},"role":{)";
    for (int h = 1; h <= kHeroes; ++h) {
        if (h > 1) s += ',';
        const std::string id = std::to_string(h);
        // The weapon slot names the first piece of the hero's block of six. Hero 2 gets 10000 + 1
        // * 6 = 10006, and piece 6 carries role 2 above, so both sides of the ownership agree.
        s += "\"" + id + "\":{\"id\":" + id + ",\"xp\":" + std::to_string(next(100000)) +
             ",\"level\":" + std::to_string(1 + next(40)) +
             ",\"soldier_level\":" + std::to_string(1 + next(15)) +
             ",\"grouth\":" + std::to_string(next(10)) +
             ",\"skill\":1,\"awake\":0,\"skill_levels\":{\"1\":" + std::to_string(next(9)) +
             ",\"2\":" + std::to_string(next(9)) +
             "},\"fight_force\":" + std::to_string(next(9000)) +
             ",\"soul\":0,\"soul_xp\":0,\"_attr\":{\"attack\":100,\"mdefence\":50,"
             "\"defence\":60,\"health\":900,\"block\":1,\"critdamage\":2,\"hit\":3,\"miss\":4,"
             "\"fortitude\":5,\"unblock\":6},\"equip\":{\"weapon\":" +
             std::to_string(10000 + (h - 1) * 6) +
             ",\"armor\":0,\"hat\":0,\"belt\":0,"
             "\"shoes\":0,\"hufu\":0},\"strong\":" +
             std::to_string(next(10)) + "}";
    }
    s += R"(},"role_card":{)";
    // The brackets around the right-hand part make it a std::string first; without them two
    // character pointers would be added, which does not compile.
    for (int c = 1; c <= 12; ++c) s += (c > 1 ? "," : "") + ("\"" + std::to_string(c) + "\":3");
    s += R"(},"team":{"0":1,"1":2,"2":3,"3":4,"4":5},"back_team":{"1":6,"2":7},)";
    s +=
        R"("inventory":{"material":{"4001":5,"4002":6,"4003":7,"4004":8,"4005":9,"4006":1,"4007":2},)";
    s += R"("gem":{"3001":30,"3002":20,"3003":10,"3101":9,"3102":8,"3201":7}},)";
    s += R"("role_train":{"1":{"timer":0,"level":1}},"equip_bag":{"size":2100,"expand":3},)";
    s += R"("tavern":{"cash_count":1},"farm":{"timer":1767000000},)";
    s += R"("mine":{"occupied":0},"legion":{"id":3},"activity":{"paid":10},)";
    s += R"("sign":{"count":1},"server_open_time":{"time":"20261201"},"login":{"count":2},)";
    // The three closing braces end tower_activity, data and the whole answer, in that order.
    s += R"("system_reward":{},"tower_activity":{"floor":1}}})";
    return s;
}

// Pool modules and functions that do nothing: the script side's cost is not the ingest's.
constexpr char kQuietPools[] = R"(
for _, m in ipairs({'ceremony/panel/role/role_list_item_pool', 'ceremony/panel/bag/bag_item_pool',
    'ceremony/panel/role/equip/select_item_pool', 'ceremony/checkStatus',
    'ceremony/data/player_guide_data'}) do
  package.preload[m] = function() return true end
end
local function none() end
for _, f in ipairs({'createRoleItemAPI', 'createEquipItemAPI', 'createSelectEquipItemAPI',
    'createGemItemAPI', 'createMaterialItemAPI', 'createCardItemAPI', 'updateGemItemAPI',
    'setPlayerGuideStepIDAPI', 'teammemberChangedAPI', 'setLegionDataAPI', 'checkHero',
    'checkBag'}) do
  _G[f] = none
end
)";

struct Setup {
    std::string text = makeAnswer();
    kv::JsonDocument answer;
    Setup() {
        kv::setLogEcho(false);
        kv::FileSystem::instance().setSearchPaths({KV_SOURCE_DIR "/content"});
        CGameDataMgr::GetInst();
        RegisterItemFactories(*CVXObjectManager::GetInst());
        // Run before any ingest, so the empty functions are already in place when the first object
        // is created. A preload entry answers require before any file is searched for.
        kv::ScriptHost::instance().executeString(kQuietPools);
        answer = kv::JsonDocument::parse(text);
    }
};

Setup& setup() {
    // Built on the first call and then shared. Each benchmark calls this ahead of its loop, so the
    // setup is never timed.
    static Setup s;
    return s;
}

// Drops what the last ingest made, outside the timed part.
void tearDownUntimed(benchmark::State& state) {
    // Needs a running timer, so call this only from inside a benchmark loop.
    state.PauseTiming();
    CVXObjectManager::GetInst()->ClearAllObject();
    CUserdata::GetInst()->ReLoadClearData();
    state.ResumeTiming();
}

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = setup().text;
    for (auto _ : state) {
        // Made anew in each iteration, so allocating and freeing the document is part of the
        // figure. This form of Parse leaves the text unchanged, so it can be parsed again.
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Ingest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // Clearing at the start of an iteration also removes what an earlier benchmark or trial
        // run left behind, and it keeps the last ingest's objects alive for the counter after the
        // loop.
        tearDownUntimed(state);
        IngestLoginAnswer(s.answer);
        benchmark::DoNotOptimize(CVXObjectManager::GetInst()->GetEquipList().size());
    }
    state.counters["pieces"] =
        static_cast<double>(CVXObjectManager::GetInst()->GetEquipList().size());
}

void BM_IngestMuted(benchmark::State& state) {
    Setup& s = setup();
    // Lives until the function returns, so it spans the whole loop, the untimed teardowns
    // included.
    CVXNotify::MuteScope mute;
    for (auto _ : state) {
        tearDownUntimed(state);
        IngestLoginAnswer(s.answer);
        benchmark::DoNotOptimize(CVXObjectManager::GetInst()->GetEquipList().size());
    }
}

BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ingest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IngestMuted)->Unit(benchmark::kMicrosecond);

}  // namespace
