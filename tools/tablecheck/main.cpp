// kelvora-tablecheck: loads a folder of table files the way the game does and reports, per
// table, the rows loaded and every row the game would skip, read short or replace by a later
// row with the same key. For content authors: exit status 1 when anything needs a look.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Classes/data/GameDataMgr.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: kelvora-tablecheck DATA_DIR\n"
                 "  DATA_DIR holds the tables as the game's \"data\" folder does\n"
                 "  (multilanguage.dat, global.dat, local/localtext.dat, ...).\n");
    return 2;
}

const char* issueName(STableRowIssue::E_KIND kind) {
    return kind == STableRowIssue::E_SKIPPED ? "skipped" : "short";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return usage();
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(argv[1], ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "kelvora-tablecheck: %s is not a folder\n", argv[1]);
        return 2;
    }
    kv::setLogEcho(false);

    CGameDataMgr mgr;
    mgr.RegistrationData();
    const std::string root = dir.string();
    const std::string multiLanguage = (dir / "multilanguage.dat").string();
    mgr.LoadConfigData(root.c_str(), multiLanguage.c_str());

    std::printf("tables in %s\n", root.c_str());
    std::printf("%-32s %7s %7s %7s %7s %7s\n", "file", "columns", "loaded", "skipped", "short",
                "dupkeys");
    int problems = 0, tables = 0;
    mgr.ForEachTable([&](const std::string& file, const IBaseData& table) {
        ++tables;
        // The multilanguage file is named "data/..." by the game; here it sits in the folder.
        const std::string name =
            &table == &mgr.GetMultiLanguageTable() ? "multilanguage.dat" : file;
        const STableLoadStats& s = table.GetLoadStats();
        if (!kv::FileSystem::fileExists((dir / name).string())) {
            std::printf("%-32s missing (the game loads it as an empty table)\n", name.c_str());
            ++problems;
            return;
        }
        std::printf("%-32s %7d %7d %7d %7d %7d\n", name.c_str(), s.layoutColumns, s.rowsLoaded,
                    s.rowsSkipped, s.rowsShort, s.duplicateKeys);
        for (const STableRowIssue& issue : s.issues)
            std::printf("    line %d: %s, %d cell%s\n", issue.line, issueName(issue.kind),
                        issue.cells, issue.cells == 1 ? "" : "s");
        const size_t listed = s.issues.size();
        const int counted = s.rowsSkipped + s.rowsShort;
        if (counted > static_cast<int>(listed))
            std::printf("    ... and %d more\n", counted - static_cast<int>(listed));
        if (s.duplicateKeys > 0)
            std::printf("    %d row%s replaced by a later row with the same key\n", s.duplicateKeys,
                        s.duplicateKeys == 1 ? "" : "s");
        problems += counted + s.duplicateKeys;
    });
    std::printf("%d tables, %d problem%s\n", tables, problems, problems == 1 ? "" : "s");
    return problems > 0 ? 1 : 0;
}
