// Sample battle reports, played out by a small deterministic simulation so that every turn is
// consistent: only living legions act and are hit, health and power carry over, the dead are
// flagged once, and the team totals add up.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/battlecontent/Content.h"

namespace battle {

namespace {

// One fighter. The first eight fields are filled by position in hero(), so their order matters.
// While a battle runs, health stays between 0 and totalBlood, and alive turns false in the same
// step that brings health to 0.
struct Legion {
    int square, id, level, soldierLevel, type, skill;
    int health, totalBlood;
    int power = 0;
    bool alive = true;
};

struct Line {
    int direction;
    std::string url, name, content;
};

// The input of one simulated battle. teams[0] is reported as the "atk" side and teams[1] as the
// "def" side; file is the name used in both output folders.
struct Battle {
    std::string file;
    int battleId = 0;
    std::string atkName, atkHeadpic, defName;
    int defHeadpic = 0;
    std::vector<Legion> teams[2];
    int rounds = 0;
    int bossBlood = 0;
    uint32_t seed = 1;
    int damageScale = 100;  // percent
    // Dialogue before the first turn of a round (1-based).
    std::vector<std::pair<int, std::vector<Line>>> talks;
};

// Only quotes and backslashes are escaped, so the text must not hold newlines or other control
// characters, which JSON strings forbid.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The eight slots as play() fills them: 0 flags (1 dead, 2 stunned), 1 always -1, 2 health after
// the turn, 3 and 6 the health change, 4 power after the turn, 5 the kind of hit, 7 always 0.
std::string status(const int v[8]) {
    std::string s = "[";
    for (int i = 0; i < 8; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

int teamHealth(const std::vector<Legion>& team) {
    int h = 0;
    for (const Legion& l : team) h += l.health;
    return h;
}

// Legions are keyed by square, so two legions of one team must not share a square or the object
// would get a duplicate key.
std::string teamJson(const std::vector<Legion>& team) {
    std::string s = "{";
    for (size_t i = 0; i < team.size(); ++i) {
        const Legion& l = team[i];
        s += std::string(i ? ",\n    " : "\n    ") + "\"" + std::to_string(l.square) +
             "\":{\"id\":" + std::to_string(l.id) + ",\"level\":" + std::to_string(l.level) +
             ",\"soldier_level\":" + std::to_string(l.soldierLevel) +
             ",\"power\":" + std::to_string(l.power) +
             ",\"total_blood\":" + std::to_string(l.totalBlood) +
             ",\"health\":" + std::to_string(l.health) + ",\"skill\":" + std::to_string(l.skill) +
             ",\"awake\":0,\"visible\":1}";
    }
    return s + "}";
}

std::string talkJson(const std::vector<Line>& lines) {
    std::string s = "{";
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        s += std::string(i ? "," : "") + "\"" + std::to_string(i + 1) +
             "\":{\"direction\":" + std::to_string(l.direction) + ",\"role_url\":" + quote(l.url) +
             ",\"role_name\":" + quote(l.name) + ",\"content\":" + quote(l.content) + "}";
    }
    return s + "}";
}

// The pointers lead into the team's own vector, so changes made through them last, and the vector
// must not grow or shrink while they are in use. The order is that of the roster.
std::vector<Legion*> living(std::vector<Legion>& team) {
    std::vector<Legion*> out;
    for (Legion& l : team)
        if (l.alive) out.push_back(&l);
    return out;
}

// Plays the battle on its own copy, so the caller's Battle keeps its starting values. Every random
// choice comes from one Dice seeded by the battle; adding, dropping or reordering a draw changes
// everything that follows in that report.
std::string play(Battle b) {
    Dice dice(b.seed);
    // Taken before the first turn: the report shows the teams and their health totals as they
    // start, while the turns carry the changes.
    const std::string atkTeam = teamJson(b.teams[0]), defTeam = teamJson(b.teams[1]);
    const int atkHealth = teamHealth(b.teams[0]), defHealth = teamHealth(b.teams[1]);
    std::string rounds;
    int played = 0;
    bool over = false;
    for (int r = 1; r <= b.rounds && !over; ++r) {
        std::string turns;
        auto addTurn = [&turns](const std::string& t) {
            turns += (turns.empty() ? "\n    " : ",\n    ") + t;
        };
        // Dialogue is a turn of its own with no targets. front() needs a living legion in the
        // first team; this holds if that team did not start empty, because the loop ends as soon
        // as a side is wiped out. Talks for a round that is never reached are left out.
        for (const auto& [round, lines] : b.talks)
            if (round == r)
                addTurn("{\"talk\":" + talkJson(lines) + ",\"atk\":0,\"atk_pos\":" +
                        std::to_string(living(b.teams[0]).front()->square) +
                        ",\"skill\":0,\"def_pos\":[],\"visible\":1}");
        // Each side's living legions act in turn, the first team's first.
        std::vector<std::pair<int, Legion*>> order;
        for (int side = 0; side < 2; ++side)
            for (Legion* l : living(b.teams[side])) order.push_back({side, l});
        // Both sides interleave by square, and the stable sort keeps the first team ahead on ties.
        // With squares 1 and 4 on both sides, the order is first team 1, second team 1, first team
        // 4, second team 4.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& c) {
            return a.second->square < c.second->square;
        });
        for (auto [side, actor] : order) {
            // The order was fixed when the round began, so a legion killed since then is still in
            // it.
            if (!actor->alive) continue;
            std::vector<Legion*> foes = living(b.teams[1 - side]);
            // A wiped-out side already ends the battle after the killing turn below, so this
            // catches a side that was empty from the start. It also keeps below() from getting 0.
            if (foes.empty()) {
                over = true;
                break;
            }
            // An action adds 100 to 159 power and each attack taken adds 40, so a legion nobody
            // attacks gets angry after three or four actions of its own.
            const bool angry = actor->power >= 400;
            int skill = angry ? actor->skill : 0;
            // Outside anger skill is 0, so healing needs a full power bar as well as the right
            // type and skill.
            const bool heal = actor->type == 5 && (skill == 3 || skill == 4);
            std::vector<Legion*> targets;
            if (heal) {
                targets = living(b.teams[side]);
            } else {
                // Picks a random first target, then its neighbours in roster order, wrapping
                // around: foes A, B, C, D turned by 3 give D, A, B for an angry attack and D alone
                // for a plain one.
                std::rotate(foes.begin(), foes.begin() + dice.below(int(foes.size())), foes.end());
                const size_t n = angry ? std::min<size_t>(3, foes.size()) : 1;
                targets.assign(foes.begin(), foes.begin() + n);
            }
            actor->power = angry ? 0 : actor->power + 100 + dice.below(60);
            std::string defPos, defStatus;
            for (Legion* t : targets) {
                int v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
                if (heal) {
                    // Capped at the missing health, so totalBlood is never exceeded and an unhurt
                    // legion gets 0.
                    const int amount = std::min(t->totalBlood - t->health, 150 + dice.below(100));
                    t->health += amount;
                    v[3] = amount;
                    v[6] = amount;
                } else {
                    // Kind 0 is a plain hit and fills three of the six places; 3 does half as much
                    // again, 4 does half, and 2 does nothing.
                    const int kinds[] = {0, 0, 0, 3, 4, 2};
                    int kind = kinds[dice.below(6)];
                    // A draw of 100 gives 220, doubled to 440 when angry, 660 for kind 3, and 2640
                    // at a damageScale of 400. Each division drops the fraction before the next
                    // step, so the order counts: 121 halved is 60, which scales to 240, not 242.
                    int damage = (kind == 2 ? 0 : 120 + dice.below(180)) * (angry ? 2 : 1);
                    if (kind == 3) damage = damage * 3 / 2;
                    if (kind == 4) damage /= 2;
                    damage = damage * b.damageScale / 100;
                    // Capped so that health stops exactly at 0, which the death test below relies
                    // on, and the reported loss is what was really taken.
                    damage = std::min(damage, t->health);
                    t->health -= damage;
                    t->power = std::min(600, t->power + 40);
                    v[3] = kind == 2 ? 0 : -damage;
                    v[5] = kind;
                    v[6] = -damage;
                    // The flags add up: a stunning hit that also kills reports 3.
                    if (angry && skill >= 3) v[0] |= 2;  // stunned
                    if (t->health == 0) {
                        v[0] |= 1;
                        t->alive = false;
                    }
                }
                v[1] = -1;
                v[2] = t->health;
                v[4] = t->power;
                defPos += (defPos.empty() ? "" : ",") + std::to_string(t->square);
                defStatus += std::string(defStatus.empty() ? "" : ",") + "\"" +
                             std::to_string(t->square) + "\":" + status(v);
            }
            // Built after the targets are handled, so a healer that healed itself shows its new
            // health, and power already reflects this action.
            int self[8] = {0, -1, actor->health, 0, actor->power, 0, 0, 0};
            std::string atkStatus = "\"" + std::to_string(actor->square) + "\":" + status(self);
            std::string turn = "{\"atk\":" + std::to_string(side) +
                               ",\"atk_pos\":" + std::to_string(actor->square) +
                               ",\"skill\":" + std::to_string(skill) +
                               ",\"isself\":" + (heal ? "1" : "0") +
                               ",\"bomb\":0,\"atk_succ\":1,\"def_succ\":1,\"visible\":1";
            turn += ",\"def_pos\":[" + defPos + "]";
            if (heal) {
                // An own-side skill: the healed legions are in atk_status.
                turn += ",\"atk_status\":{" + atkStatus;
                // The actor's entry is already in atkStatus; writing it again would repeat its
                // key.
                for (size_t i = 0; i < targets.size(); ++i)
                    if (targets[i] != actor) {
                        int v[8] = {0, -1, targets[i]->health, 0, targets[i]->power, 0, 0, 0};
                        turn += ",\"" + std::to_string(targets[i]->square) + "\":" + status(v);
                    }
                turn += "},\"def_status\":{}";
            } else {
                turn += ",\"atk_status\":{" + atkStatus + "},\"def_status\":{" + defStatus + "}";
            }
            addTurn(turn + "}");
            // Stops at once when the last foe falls, so nobody acts after the victory. The
            // unfinished round is still added below.
            if (living(b.teams[1 - side]).empty()) {
                over = true;
                break;
            }
        }
        rounds +=
            std::string(r > 1 ? ",\n  " : "\n  ") + "\"" + std::to_string(r) + "\":[" + turns + "]";
        played = r;
    }
    const bool won = living(b.teams[1]).empty();
    // Set only when the round limit ends the battle with both sides standing; a last foe falling
    // in the final round leaves it 0.
    const bool outOfRounds = !over && played == b.rounds;
    std::string s =
        "{\"over_rounds\":" + std::string(outOfRounds ? "1" : "0") +
        ",\"success\":" + (won ? "1" : "0") +
        ",\"guide\":0,\"battleId\":" + std::to_string(b.battleId) +
        ",\n \"atk_name\":" + quote(b.atkName) + ",\"atk_headpic\":" + quote(b.atkHeadpic) +
        ",\"atk_team_health\":" + std::to_string(atkHealth) + ",\n \"atk_team\":" + atkTeam +
        ",\n \"def_headpic\":" + std::to_string(b.defHeadpic) +
        ",\"def_name\":" + quote(b.defName) + ",\"def_team_health\":" + std::to_string(defHealth) +
        ",\"boss_blood\":" + std::to_string(b.bossBlood) +
        ",\"def_total_blood\":" + std::to_string(defHealth) + ",\n \"def_team\":" + defTeam +
        ",\n \"rounds\":{" + rounds + "}}\n";
    return s;
}

// Heroes of role.dat (id, soldier type) and monsters of monsters.dat.
Legion hero(int square, int id, int type, int level, int soldierLevel, int health) {
    // The skill follows from the id: id 3 gives 1, id 1 gives 3, id 2 gives 5. Health is passed
    // twice, so a legion starts unhurt. The parameters come in a different order from the fields.
    return Legion{square, id, level, soldierLevel, type, 1 + (id % 3) * 2, health, health};
}

}  // namespace

void writeReports(Output& out) {
    std::vector<Battle> battles;

    Battle shortOne;
    shortOne.file = "short.json";
    shortOne.atkName = "Liu Bei";
    shortOne.atkHeadpic = "1";
    shortOne.defName = "Yellow Turbans";
    shortOne.defHeadpic = 10001;
    shortOne.teams[0] = {hero(1, 1, 1, 12, 1, 900), hero(4, 3, 3, 12, 1, 900)};
    shortOne.teams[1] = {hero(1, 10001, 1, 3, 2, 300), hero(4, 10002, 2, 4, 2, 280)};
    shortOne.rounds = 3;
    shortOne.seed = 11;
    battles.push_back(shortOne);

    Battle longOne;
    longOne.file = "rounds30.json";
    longOne.atkName = "Liu Bei";
    longOne.atkHeadpic = "4";
    longOne.defName = "Dong Zhuo";
    longOne.defHeadpic = 10004;
    // Enough health to outlast the round limit. An action takes at most 448 from one target, or
    // 897 from each of three when angry, and a legion can be angry at most every second action.
    // Six legions thus deal under 283000 in 30 rounds, against team totals of 324000 and 338000,
    // so the report ends with over_rounds 1 and success 0.
    longOne.teams[0] = {hero(0, 1, 1, 40, 3, 60000), hero(1, 2, 2, 40, 3, 56000),
                        hero(2, 3, 3, 40, 3, 58000), hero(4, 4, 4, 40, 3, 50000),
                        hero(5, 5, 5, 40, 3, 48000), hero(7, 9, 2, 40, 2, 52000)};
    longOne.teams[1] = {hero(0, 10004, 1, 40, 3, 62000), hero(1, 10001, 1, 40, 2, 54000),
                        hero(3, 10002, 2, 40, 2, 52000), hero(4, 10005, 3, 40, 3, 64000),
                        hero(6, 10006, 3, 40, 1, 56000), hero(8, 10003, 4, 40, 3, 50000)};
    longOne.rounds = 30;
    longOne.seed = 30;
    battles.push_back(longOne);

    Battle talk;
    talk.file = "dialogue.json";
    talk.battleId = 101;
    talk.atkName = "Liu Bei";
    talk.atkHeadpic = "1";
    talk.defName = "Zhang Jiao";
    talk.defHeadpic = 10003;
    talk.teams[0] = {hero(1, 1, 1, 15, 2, 1400), hero(3, 2, 2, 15, 2, 1300),
                     hero(5, 5, 5, 15, 1, 1100)};
    talk.teams[1] = {hero(1, 10001, 1, 8, 2, 700), hero(4, 10003, 4, 12, 3, 1500),
                     hero(7, 10002, 2, 8, 2, 650)};
    talk.rounds = 6;
    talk.seed = 101;
    talk.talks = {
        {1,
         {{1, "uires/ui_3rd/role/guanyu_big.png", "Guan Yu",
           "The Yellow Turbans block the pass, brother."},
          {2, "uires/ui_3rd/role/zhangjiao_big.png", "Zhang Jiao",
           "The blue sky is dead; the yellow sky rises!"}}},
        {3, {{1, "uires/ui_3rd/role/zhangfei_big.png", "Zhang Fei", "Enough talk. At them!"}}}};
    battles.push_back(talk);

    Battle boss;
    boss.file = "boss.json";
    boss.battleId = 2001;
    boss.atkName = "Liu Bei";
    boss.atkHeadpic = "3";
    boss.defName = "Hua Xiong";
    boss.defHeadpic = 10005;
    boss.teams[0] = {hero(0, 1, 1, 30, 3, 9000), hero(2, 2, 2, 30, 3, 8500),
                     hero(4, 3, 3, 30, 3, 8800), hero(6, 4, 4, 30, 3, 7600),
                     hero(8, 5, 5, 30, 3, 7200)};
    boss.teams[1] = {hero(4, 10005, 3, 45, 3, 30000)};
    // Equal to the health of the only defender above; nothing derives one from the other, so
    // change both together.
    boss.bossBlood = 30000;
    boss.rounds = 10;
    boss.seed = 2001;
    // Scales the damage of both sides, not just the attackers'.
    boss.damageScale = 400;
    battles.push_back(boss);

    for (const Battle& b : battles) {
        // Played once and written twice, so both copies are identical.
        const std::string text = play(b);
        out.text("content/battle/" + b.file, text);
        out.text("devserver/world/battles/" + b.file, text);
    }
}

}  // namespace battle
