// Makes the battle's sample content: soldier frame sets for the five soldier types (stand,
// move, attack, hurt, die), skill effects, hit flashes and UI effects, the action, effect and
// debuff tables with rows for them, the battle field's pictures, and sample battle reports for the
// pack and the development world. Deterministic: `kv_make_battle_content .` (from the repository
// root) makes the committed files again, and the tools test checks that they still match.
#include <cstdio>

#include "tools/battlecontent/Content.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_make_battle_content REPOSITORY_ROOT\n");
        return 2;
    }
    battle::Output out(argv[1]);
    battle::writeSoldierArt(out);
    battle::writeEffectArt(out);
    battle::writeFieldArt(out);
    battle::writeTables(out);
    battle::writeReports(out);
    return out.ok() ? 0 : 1;
}
