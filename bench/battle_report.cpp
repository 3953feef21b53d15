// Reading a battle report (text to CBattleReport) against RapidJSON parsing the same text
// alone, on a 30-round report. The goal: within 1.3x of the parse alone.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "Classes/battle/BattleReport.h"
#include "engine/json/JsonDocument.h"

namespace {

// Six legions a side, six turns a round, statuses for every target, a line of dialogue every
// fifth round: the shape of a long arena battle.
std::string MakeReport(int rounds) {
    // A fixed seed makes the same build produce the same text on each run, so timings can be
    // compared.
    uint32_t seed = 977;
    auto next = [&seed](uint32_t mod) {
        // The product is meant to wrap at 32 bits, which unsigned arithmetic defines. The shift
        // below drops the low bits, the least random ones in this kind of generator, and the
        // result lies in 0..mod-1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % mod);
    };
    std::string s = R"({"over_rounds":0,"success":1,"guide":0,"battleId":3021,)"
                    R"("atk_name":"Liu Bei","atk_headpic":"1004","atk_team_health":54000,)";
    // Writes one team of six at positions 0 to 5, with ids counting up from idBase: 1 to 6 for the
    // attackers and 20001 to 20006 for the defenders. Levels run from 40 to 45.
    auto team = [&](const char* key, int idBase) {
        s += std::string("\"") + key + "\":{";
        for (int p = 0; p < 6; ++p) {
            if (p) s += ',';
            s += "\"" + std::to_string(p) + "\":{\"id\":" + std::to_string(idBase + p) +
                 ",\"level\":" + std::to_string(40 + p) +
                 ",\"soldier_level\":3,\"power\":" + std::to_string(next(400)) +
                 ",\"total_blood\":9000,\"health\":9000,\"skill\":" + std::to_string(1 + next(6)) +
                 ",\"awake\":0,\"visible\":1}";
        }
        // The trailing comma is valid only because another member follows each team: the
        // defender's fields after the first, the rounds after the second.
        s += "},";
    };
    team("atk_team", 1);
    s += R"("def_headpic":20051,"def_name":"Yellow Turbans","def_team_health":54000,)"
         R"("boss_blood":0,"def_total_blood":0,)";
    team("def_team", 20001);
    s += "\"rounds\":{";
    for (int r = 1; r <= rounds; ++r) {
        if (r > 1) s += ',';
        s += "\"" + std::to_string(r) + "\":[";
        for (int t = 0; t < 6; ++t) {
            if (t) s += ',';
            s += "{";
            // Only the first turn of rounds 5, 10, 15 and so on gets the dialogue, which makes six
            // lines in 30 rounds.
            if (r % 5 == 0 && t == 0)
                s += R"("talk":{"1":{"direction":1,"role_url":"guanyu_big.png",)"
                     R"("role_name":"Guan Yu","content":"Hold the line!"}},)";
            // Drawn once, giving 1 to 3, because def_pos and def_status below must have the same
            // number of entries.
            int targets = 1 + next(3);
            // The acting side alternates by turn: 0, 1, 0, 1, 0, 1.
            s += "\"atk\":" + std::to_string(t % 2) + ",\"atk_pos\":" + std::to_string(next(6)) +
                 ",\"skill\":" + std::to_string(next(7)) + ",\"isself\":0,\"bomb\":0," +
                 "\"atk_succ\":1,\"def_succ\":1,\"def_pos\":[";
            // Positions are drawn independently, so one can occur twice in the same list.
            for (int i = 0; i < targets; ++i) s += (i ? "," : "") + std::to_string(next(6));
            s += "],\"atk_status\":{\"" + std::to_string(next(6)) + "\":[0,-1," +
                 std::to_string(next(9000)) + ",0," + std::to_string(next(500)) + ",0,0,0]}";
            s += ",\"def_status\":{";
            // Keyed by the index rather than by the drawn position, which keeps the keys of the
            // object distinct even when def_pos repeats one.
            for (int i = 0; i < targets; ++i)
                s += std::string(i ? "," : "") + "\"" + std::to_string(i) + "\":[0,-1," +
                     std::to_string(next(9000)) + ",-" + std::to_string(next(900)) + "," +
                     std::to_string(next(500)) + "," + std::to_string(next(6)) + ",-" +
                     std::to_string(next(900)) + ",0]";
            s += "}}";
        }
        s += "]";
    }
    // Closes the rounds object and then the report itself.
    s += "}}";
    return s;
}

const std::string& Report() {
    // Built on the first call and kept, so the benchmarks share one text. They fetch it before
    // their loops, which keeps its making out of the measured time.
    static const std::string text = MakeReport(30);
    return text;
}

void BM_RapidJsonParseAlone(benchmark::State& state) {
    const std::string& text = Report();
    for (auto _ : state) {
        // A new document in each pass puts its allocation and release into the measured time, as
        // in the report benchmark below.
        rapidjson::Document doc;
        // This overload reads the text without changing it, so the shared string serves each pass
        // again.
        doc.Parse(text.c_str(), text.size());
        if (doc.HasParseError()) state.SkipWithError("parse failed");
        // Uses the result, so that the compiler cannot drop the parse as dead code.
        benchmark::DoNotOptimize(doc.MemberCount());
    }
    // Total bytes over all passes, from which the library works out the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_RapidJsonParseAlone)->Unit(benchmark::kMicrosecond);

void BM_BattleReportFromText(benchmark::State& state) {
    const std::string& text = Report();
    for (auto _ : state) {
        kv::JsonDocument doc = kv::JsonDocument::parse(text);
        CBattleReport report;
        // The document and the report are both built and destroyed inside the loop, so the time
        // covers the whole way from text to report.
        report.FillData(doc, E_BATTLE_FROM_DEFAULT, false);
        // Has to match the number of rounds that Report() asks for.
        if (report.rounds.size() != 30) state.SkipWithError("report not read");
        benchmark::DoNotOptimize(report.rounds.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_BattleReportFromText)->Unit(benchmark::kMicrosecond);

// The two halves of the above: the document alone, and the report from a parsed document.
void BM_ReportDocumentParse(benchmark::State& state) {
    const std::string& text = Report();
    for (auto _ : state) {
        kv::JsonDocument doc = kv::JsonDocument::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
}
BENCHMARK(BM_ReportDocumentParse)->Unit(benchmark::kMicrosecond);

void BM_ReportFillFromDocument(benchmark::State& state) {
    // Parsed once, outside the loop, so only the filling is timed. Each pass reads the same
    // document, so FillData has to leave it usable.
    kv::JsonDocument doc = kv::JsonDocument::parse(Report());
    for (auto _ : state) {
        CBattleReport report;
        report.FillData(doc, E_BATTLE_FROM_DEFAULT, false);
        benchmark::DoNotOptimize(report.rounds.data());
    }
}
BENCHMARK(BM_ReportFillFromDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
