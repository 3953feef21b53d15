// The action, effect and debuff tables, with rows for every soldier type of the pack.
#include <string>
#include <vector>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {

// Joins the cells with tabs and ends the line, with no check on their number, so callers must push
// cells in exactly the order of the header's columns. An empty list gives a bare newline.
std::string row(const std::vector<std::string>& cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) s += (i ? "\t" : "") + cells[i];
    return s + "\n";
}

// The ranks soldier.dat has rows for.
const int kRanks[] = {1, 2, 3, 4, 5, 6, 8};

bool fightsFromAfar(int type) {
    return type == 4 || type == 5;
}

// One 8-column element: aimed at the other side, then forward, attack, effect, sound, hit and
// post delays (time units), and the animation the soldiers play.
void element(std::vector<std::string>& cells, bool opposite, int type, int extra) {
    // extra slows just the attack and hit delays: type 1 with extra 3 gives forward 8, then 5, 3,
    // 2, 13 and 4. The order must follow the header's, and whole numbers go into its float
    // columns.
    const int forward = fightsFromAfar(type) ? 0 : 8;
    const int values[6] = {forward, 2 + extra, 3, 2, 10 + extra, 4};
    cells.push_back(opposite ? "1" : "0");
    for (int v : values) cells.push_back(std::to_string(v));
    cells.push_back("attack");
}

// One 6-column hit element.
void hit(std::vector<std::string>& cells, const std::string& name, bool folder,
         const std::string& sound, int soundDelay, int x, int y) {
    cells.insert(cells.end(), {name, folder ? "1" : "0", sound, std::to_string(soundDelay),
                               std::to_string(x), std::to_string(y)});
}

}  // namespace

// Builds each table in memory as a line of column names, a line of column types and then the rows,
// and hands it to out. Nothing is returned here: main asks out.ok() at the end.
void writeTables(Output& out) {
    std::string actions =
        "god flag\tindex\trank\topposite 0\tforward 0\tattack delay 0\teffect delay 0\t"
        "sound delay 0\thit delay 0\tpost delay 0\tpath 0\topposite 1\tforward 1\t"
        "attack delay 1\teffect delay 1\tsound delay 1\thit delay 1\tpost delay 1\tpath 1\t"
        "opposite 2\tforward 2\tattack delay 2\teffect delay 2\tsound delay 2\thit delay 2\t"
        "post delay 2\tpath 2\topposite 3\tforward 3\tattack delay 3\teffect delay 3\t"
        "sound delay 3\thit delay 3\tpost delay 3\tpath 3\n"
        "int\tint\tint\tint\tfloat\tfloat\tfloat\tfloat\tfloat\tfloat\tstring\tint\tfloat\t"
        "float\tfloat\tfloat\tfloat\tfloat\tstring\tint\tfloat\tfloat\tfloat\tfloat\tfloat\t"
        "float\tstring\tint\tfloat\tfloat\tfloat\tfloat\tfloat\tfloat\tstring\n";
    for (int type = 1; type <= kSoldierTypes; ++type) {
        for (int rank : kRanks) {
            // Three key cells and four elements of eight make the header's 35 columns. The rank
            // goes into the key alone, so a type's rows differ in nothing else.
            std::vector<std::string> cells = {"0", std::to_string(type), std::to_string(rank)};
            element(cells, true, type, 0);
            element(cells, true, type, 2);
            // Skills 3 and 4 of the beauty heal her own side.
            element(cells, type != 5, type, 3);
            element(cells, true, type, 4);
            actions += row(cells);
        }
    }
    // A god row: the awakened Zhang Jiao (monsters.dat 10003) fights by his own timings.
    std::vector<std::string> god = {"1", "10003", "0"};
    // Type 4 keeps the god in place (forward 0), and the extras run from 1 to 4, so the hit delays
    // are 11, 12, 13 and 14.
    for (int e = 0; e < 4; ++e) element(god, true, 4, e + 1);
    actions += row(god);
    out.text("content/data/fightactive.dat", actions);

    // Per soldier type: the normal hit, the skills' self effects and hits.
    const char* normalHit[kSoldierTypes] = {"hit_slash", "hit_pierce", "hit_pierce", "hit_blast",
                                            "hit_slash"};
    std::string effects =
        "soldier type\tskill\tself\tself descr\tself sound\tself sound delay\tself x\tself y\t"
        "hit\thit descr\thit sound\thit sound delay\thit x\thit y\tfoot\tfoot descr\t"
        "foot sound\tfoot sound delay\tfoot x\tfoot y\top foot\top foot descr\top foot sound\t"
        "op foot sound delay\top foot x\top foot y\ttext\tbuff\tbuff x\tbuff y\top buff\t"
        "op buff x\top buff y\tbuff delay\twhite\twhite delay\tshake\tshake delay\n"
        "int\tint\tstring\tint\tstring\tfloat\tfloat\tfloat\tstring\tint\tstring\tfloat\tfloat\t"
        "float\tstring\tint\tstring\tfloat\tfloat\tfloat\tstring\tint\tstring\tfloat\tfloat\t"
        "float\tstring\tstring\tfloat\tfloat\tstring\tfloat\tfloat\tfloat\tint\tfloat\tint\t"
        "float\n";
    for (int type = 1; type <= kSoldierTypes; ++type) {
        for (int skill = 0; skill <= 6; ++skill) {
            // Two keys, four hit elements of six and twelve closing cells fill the 38 columns.
            std::vector<std::string> cells = {std::to_string(type), std::to_string(skill)};
            // Skills 5 and 6 are the big ones: they turn on the white and shake columns, and
            // outside type 4 they swap the normal hit for fire_burst.
            const bool big = skill >= 5;
            const bool heal = type == 5 && (skill == 3 || skill == 4);
            if (skill == 0) {
                hit(cells, "NA", false, "NA", 0, 0, 0);
                // normalHit counts from 0 and types from 1. The array needs a name for every type,
                // since a missing entry would be a null pointer turned into a string.
                hit(cells, normalHit[type - 1], false, "NA", 0, 0, 20);
            } else if (heal) {
                hit(cells, "NA", false, "NA", 0, 0, 0);
                hit(cells, "heal_wave", false, "NA", 0, 0, 10);
            } else if (type == 4) {
                // The strategist's thunder falls on squares 0, 4 and 8 one after another.
                hit(cells, "power_top", false, "NA", 0, 0, 0);
                hit(cells, "thunder*0:0;4:3;8:6;", true, "NA", 0, 0, 40);
            } else {
                const char* self = type == 2 ? "arrow_rain" : "power_top";
                hit(cells, self, false, "NA", 0, 0, 30);
                hit(cells, big ? "fire_burst" : normalHit[type - 1], big, "NA", 0, 0, 30);
            }
            hit(cells, "NA", false, "NA", 0, 0, 0);                             // foot
            hit(cells, skill == 0 ? "NA" : "hit_blast", false, "NA", 0, 0, 0);  // op foot
            cells.push_back("NA");                                              // text
            cells.insert(cells.end(), {heal ? "heal_wave" : "NA", "0", "40"});
            // Types 1 to 4 stun from skill 3 up; type 5 does so at 5 and 6, as its skills 3 and 4
            // heal.
            cells.insert(cells.end(), {skill >= 3 && !heal ? "debuff_stun" : "NA", "0", "60"});
            cells.push_back("6");
            // The delays 8 and 10 are written even when the flags before them are 0, to keep the
            // column count fixed.
            cells.insert(cells.end(), {big ? "1" : "0", "8", big ? "1" : "0", "10"});
            effects += row(cells);
        }
    }
    out.text("content/data/fightEffect.dat", effects);

    // The bits are separate powers of two, so several debuffs fit in one mask. The stun row has
    // the same effect name and 0, 60 offset as the op buff cells above.
    out.text("content/data/local/debuffconf.dat",
             "bit\tname\teffect\ttype\tx\ty\ticon\tdesc\tnote\n"
             "int\tstring\tstring\tint\tfloat\tfloat\tstring\tstring\tstring\n"
             "2\tstun\tdebuff_stun\t1\t0\t60\tNA\tStunned: skips a turn\tNA\n"
             "4\tsilence\tNA\t2\t0\t0\tNA\tSilenced: no skills\tNA\n"
             "8\tburn\tfire_burst\t1\t0\t20\tNA\tBurning: loses health each round\tNA\n");
}

}  // namespace battle
