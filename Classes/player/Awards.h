#pragma once

#include <string>

namespace kv {
class JsonValue;
}

// An award ready to show, filled from an award text ("gem.203:2") by getAward.
struct ST_Award {
    int amount = 0;
    std::string name;
    std::string picture;  // a resource path
    unsigned char red = 255;
    unsigned char green = 255;
    unsigned char blue = 255;
    std::string kind;  // "user", "gem", "material", "card", "equip", "business"
    std::string id;
};

// Rewards as the server sends them: arrays of award elements [kind, id, amount].
namespace VX_TOOLS {

// Parses a JSON array of award elements and grants it (ParseAwardData). Text that is no
// JSON array is logged and grants nothing.
void ParseAwardJson(const std::string& text);
// Grants each element to the player model in order, with the model's notifications:
// "user" attributes and stars, materials, gems and hero cards (objects created when
// missing). Other kinds change nothing (equipment comes through ParseEquipsJson). Nothing
// without a self object.
void ParseAwardData(const kv::JsonValue& awards);
// The award text of one element ("gem.203:2", "equip.weapon.30:1") into `out`; 1, or 0 (and
// `out` empty) for an element that is missing, null or no array.
int makeAwardString(const kv::JsonValue& element, std::string& out);
// Stores "got_day" and "left_days" (default 0) of a JSON object in the activity's month card.
void ParseMonthCard(const std::string& text);
// Equipment pieces by id (member name = id, value = the piece): each is created as the login
// creates it, or refilled when a piece of that id exists; then the list is sorted and the
// bag (and with `checkHero` the heroes) checked by the scripts.
void ParseEquipsJson(const std::string& text, bool checkHero);

}  // namespace VX_TOOLS

// Fills `award` from an award text: kind, id and amount, and for gems, materials, hero cards
// and the user attributes their name, picture and name colour. Unknown kinds and ids leave
// the record reset apart from kind and id.
void getAward(const std::string& text, ST_Award& award);
