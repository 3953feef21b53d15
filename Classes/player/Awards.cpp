/*
 * Applies awards, month card data and equipment sent as JSON to the player's objects, and converts
 * single awards to and from a short text. ParseAwardJson checks the outer array and leaves the
 * granting to ParseAwardData. makeAwardString writes "kind.id:amount", and getAward splits such a
 * text and looks up the name, picture and colour to show. Granting changes the player's state,
 * while getAward only reads it. Text of the wrong outer JSON type is logged and changes nothing.
 */
#include "Classes/player/Awards.h"

#include <cstdlib>
#include <string_view>

#include "Classes/data/GameDataMgr.h"
#include "Classes/data/LocalText.h"
#include "Classes/player/ItemNotify.h"
#include "Classes/player/PlayerCore.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"

namespace {

constexpr char kCheckBag[] = "require ('ceremony/checkStatus') \t\t\tcheckBag()";
constexpr char kCheckBagAndHero[] =
    "require ('ceremony/checkStatus') \t\t\tcheckBag() \t\t\tcheckHero()";

// The "user" attribute names and the self attribute each one adds to.
struct SUserAttr {
    const char* name;
    int attr;
};
// "star" is not in this table because grantUser sends it to AddStarLeft. A name found in neither
// place grants nothing.
constexpr SUserAttr kUserAttrs[] = {
    {"gold", E_SELF_ATTR_GOLD},
    {"honor", E_SELF_ATTR_HONOR},
    {"cash", E_SELF_ATTR_CASH},
    {"food", E_SELF_ATTR_FOOD},
    {"soul", E_SELF_ATTR_SOUL},
    {"coin", E_SELF_ATTR_COIN},
    {"card_score", E_SELF_ATTR_CARD_SCORE},
    {"smelt_value", E_SELF_ATTR_SMELT_VALUE},
};

// The "user" award ids that can be shown: their text key and picture key.
struct SUserShown {
    const char* id;
    const char* textKey;
    const char* pictureKey;
};
// "star" and "smelt_value" can be granted but have no entry here, so getAward leaves their amount,
// name and picture at the defaults.
constexpr SUserShown kUserShown[] = {
    {"honor", "E_STR_HONOR", "honor_icon"},      {"cash", "E_STR_CASH", "cash_icon"},
    {"gold", "E_STR_GOLD", "gold_icon"},         {"food", "E_STR_FOOD", "food_icon"},
    {"soul", "E_STR_SOUL", "soul_icon"},         {"rep", "E_STR_REP", "rep_icon"},
    {"card_score", "E_STR_SCORE", "score_icon"}, {"coin", "E_STR_COIN", "coin_icon"},
};

CVXObjectManager* registry() {
    return CVXObjectManager::GetInst();
}

void grantUser(CVXSelfObject* self, std::string_view name, int amount) {
    if (name == "star") {
        self->AddStarLeft(amount);
        return;
    }
    for (const SUserAttr& a : kUserAttrs) {
        if (name == a.name) {
            self->Add(a.attr, amount);
            return;
        }
    }
}

// An id given as a number or as text, read as atoi reads the text.
int idOf(const kv::JsonValue& v) {
    return v.isString() ? vxhelpers::NameToInt(v.asStringView()) : v.asInt();
}

// One item of an award text: a text as it stands, an integer in decimal, anything else as
// its JSON text (nothing for a missing item).
void appendItem(std::string& out, const kv::JsonValue& v) {
    if (!v.isValid()) return;
    if (v.isString()) {
        out += v.asStringView();
    } else if (v.isInt()) {
        out += std::to_string(v.asInt64());
    } else {
        out += v.toString();
    }
}

// Red sits in the lowest byte: 0x336699 gives red 153, green 102 and blue 51.
void setColour(ST_Award& award, int packed) {
    award.red = static_cast<unsigned char>(packed & 0xFF);
    award.green = static_cast<unsigned char>((packed >> 8) & 0xFF);
    award.blue = static_cast<unsigned char>((packed >> 16) & 0xFF);
}

}  // namespace

namespace VX_TOOLS {

void ParseAwardJson(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    if (!doc.isArray()) {
        kv::log("ParseAwardJson: the awards are not a JSON array; nothing granted");
        return;
    }
    ParseAwardData(doc);
}

// Each element is [kind, id, amount], so ["gem", 5, 2] adds two of gem 5. Elements are applied one
// by one: a malformed one or an unknown kind is skipped, and those before and after it still
// count. Calling this twice with the same awards grants them twice.
void ParseAwardData(const kv::JsonValue& awards) {
    CVXSelfObject* self = PlayerCore::getSelfObject();
    if (!self || !awards.isArray()) return;
    for (size_t i = 0; i < awards.size(); ++i) {
        const kv::JsonValue element = awards.at(i);
        if (!element.isArray() || !element.at(0).isString()) continue;
        const std::string_view kind = element.at(0).asStringView();
        const kv::JsonValue id = element.at(1);
        const kv::JsonValue amount = element.at(2);
        if (kind == "user") {
            grantUser(self, id.asStringView(), amount.asInt());
        } else if (kind == "material") {
            PlayerCore::addMaterialDelta(id.asIntLenient(), amount.asIntLenient());
        } else if (kind == "gem") {
            PlayerCore::addGemDelta(id.asIntLenient(), amount.asIntLenient());
        } else if (kind == "card") {
            // A card the player does not have yet is created before the amount is added. The cast
            // gives null for a missing object or one of another class, and the award is then
            // passed over.
            auto* card = dynamic_cast<CVXRoleCardObject*>(
                registry()->GetOrCreateObject(idOf(id), OBJECT_TYPE_ROLE_CARD));
            if (card) card->Add(amount.asInt());
        }
    }
}

// Returns 1 when a text was written, and 0 with `out` empty when the element is not an array.
// ["gem", 5, 2] becomes "gem.5:2". Missing items leave their separators in place, so ["user"]
// becomes "user.:".
int makeAwardString(const kv::JsonValue& element, std::string& out) {
    out.clear();
    if (!element.isArray()) return 0;
    if (element.at(0).isString() && element.at(0).asStringView() == "equip") {
        // For equipment the third item is an object describing the piece, not an amount, and the
        // second item is not used. Type "sword" at level 3 gives "equip.sword.3:1"; the count is
        // fixed at 1.
        const kv::JsonValue piece = element.at(2);
        out = "equip.";
        out += piece.getStringView("type");
        out += '.';
        out += std::to_string(piece.getIntLenient("level"));
        out += ":1";
        return 1;
    }
    appendItem(out, element.at(0));
    out += '.';
    appendItem(out, element.at(1));
    out += ':';
    appendItem(out, element.at(2));
    return 1;
}

void ParseMonthCard(const std::string& text) {
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    if (!doc.isObject()) {
        kv::log("ParseMonthCard: not a JSON object; the month card stays");
        return;
    }
    CVXSelfObject* self = PlayerCore::getSelfObject();
    // The month card lives in the player's activity record; without a player or that record the
    // data is dropped without a log line.
    SActivity* activity = self ? self->getActivity() : nullptr;
    if (!activity) return;
    activity->monthCardGotDay = doc.getInt("got_day");
    activity->monthCardLeftDays = doc.getInt("left_days");
}

void ParseEquipsJson(const std::string& text, bool checkHero) {
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    if (!doc.isObject()) {
        kv::log("ParseEquipsJson: not a JSON object; no equipment added");
        return;
    }
    CVXObjectManager* objects = registry();
    // Each member's name is the id of a piece and its value the piece's data, so {"17": {...}}
    // fills piece 17. Members whose value is not an object are skipped.
    for (const kv::JsonMember& member : doc.members()) {
        if (!member.value.isObject()) continue;
        const int id = vxhelpers::NameToInt(member.name);
        // A piece the bag holds already is refilled: a second piece of one id would stay in
        // the list for ever (lookups by id only ever find the first).
        CVXObject* object = objects->GetVXObject(id, OBJECT_TYPE_EQUIP);
        if (!object) object = objects->CreateVXObject(id, OBJECT_TYPE_EQUIP);
        if (auto* piece = dynamic_cast<CVXEquipObject*>(object)) {
            piece->InitWithEquip(member.value, id);
        }
    }
    // Sorting once after the loop is enough for all pieces, and it comes before the script so that
    // its check runs on the finished list. Both steps also run when no piece was added.
    objects->SortEquipObject();
    itemnotify::RunSnippet(checkHero ? kCheckBagAndHero : kCheckBag);
}

}  // namespace VX_TOOLS

// `award` is reset first, and `kind` and `id` are filled in whatever follows. The remaining fields
// are set only for a kind handled below, and for gems, materials, cards and user values only when
// the lookup succeeds. A kind such as "equip" therefore returns with just its kind and id.
void getAward(const std::string& text, ST_Award& award) {
    award = ST_Award();
    const size_t dot = text.find('.');
    const size_t colon = text.find(':');
    // Without a dot, find gives npos and the whole text becomes the kind: "gem:2" has kind
    // "gem:2", which matches no branch.
    const std::string kind = text.substr(0, dot);
    std::string id;
    std::string amount;
    if (dot != std::string::npos) {
        // A colon ends the id only if it comes after the dot. In "gem.5:2" the dot is at 3 and the
        // colon at 5, so the id is the one character from 4 and the amount starts at 6.
        const size_t idEnd = colon != std::string::npos && colon > dot ? colon : std::string::npos;
        id = text.substr(dot + 1, idEnd == std::string::npos ? std::string::npos : idEnd - dot - 1);
    }
    if (colon != std::string::npos) amount = text.substr(colon + 1);
    award.kind = kind;
    award.id = id;

    // These are converted for every kind, but `number` matters only for the object lookups; "user"
    // compares the id as text.
    const int number = vxhelpers::NameToInt(id);
    const int count = vxhelpers::NameToInt(amount);
    if (kind == "gem") {
        // GetVXObject only finds objects that are already registered, unlike the GetOrCreateObject
        // used when granting cards, so showing an award adds nothing to the registry.
        if (auto* gem =
                dynamic_cast<CVXGemObject*>(registry()->GetVXObject(number, OBJECT_TYPE_GEM))) {
            award.amount = count;
            award.name = gem->GetGemName();
            award.picture = gem->GetResource();
            setColour(award, gem->GetNameColor());
        }
    } else if (kind == "material") {
        if (auto* m = dynamic_cast<CVXMaterialObject*>(
                registry()->GetVXObject(number, OBJECT_TYPE_MATERIAL))) {
            award.amount = count;
            award.name = m->GetMaterialName();
            award.picture = m->GetResource();
            setColour(award, m->GetMaterialNameColor());
        }
    } else if (kind == "card") {
        if (auto* card = dynamic_cast<CVXRoleCardObject*>(
                registry()->GetVXObject(number, OBJECT_TYPE_ROLE_CARD))) {
            award.amount = count;
            award.name = card->GetRoleName();
            award.picture = card->GetRoleIcon(2);
            setColour(award, card->GetRoleNameColor());
        }
    } else if (kind == "user") {
        for (const SUserShown& shown : kUserShown) {
            if (id != shown.id) continue;
            award.amount = count;
            award.name = getLocalStringValue(shown.textKey);
            award.picture = getResourcePath(shown.pictureKey);
            break;
        }
    } else if (kind == "business") {
        // Only the count is known here; name, picture and colour keep their defaults.
        award.amount = count;
    }
}
