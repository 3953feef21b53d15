// The login data taken apart section by section, and the JSON texts the scripts read back.
#include "Classes/app/base/ScriptBridge.h"
#include "Classes/player/ItemNotify.h"
#include "Classes/player/Userdata.h"
#include "Classes/player/VXEquipObject.h"
#include "Classes/player/VXGemObject.h"
#include "Classes/player/VXHelpers.h"
#include "Classes/player/VXMaterialObject.h"
#include "Classes/player/VXObjectManager.h"
#include "Classes/player/VXRoleCardObject.h"
#include "Classes/player/VXRoleObject.h"
#include "Classes/player/VXSelfObject.h"
#include "engine/json/JsonDocument.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptHost.h"

namespace {

CVXObjectManager* Registry() {
    return CVXObjectManager::GetInst();
}

// A section's text for the scripts and the stores: its JSON, or "" when it is missing.
std::string SectionText(const kv::JsonValue& section) {
    return section.isValid() ? section.toString() : std::string();
}

kv::JsonDocument ParseStored(const std::string& text, const char* what) {
    // Valid JSON that is not an object passes this check. Callers test isValid again before they
    // change anything, so bad text costs only the log line.
    kv::JsonDocument doc = kv::JsonDocument::parseQuiet(text);
    if (!doc.isValid()) kv::log("CUserdata: %s is not JSON, ignored", what);
    return doc;
}

void IngestEquips(const kv::JsonValue& equips) {
    CVXObjectManager* registry = Registry();
    for (const kv::JsonMember& member : equips.members()) {
        if (!member.value.isObject()) continue;
        const int id = vxhelpers::NameToInt(member.name);
        // The cast gives null both when no object comes back and when it is of another class;
        // either way this entry is skipped and the loop goes on.
        auto* piece =
            dynamic_cast<CVXEquipObject*>(registry->CreateVXObject(id, OBJECT_TYPE_EQUIP));
        if (piece) piece->InitWithEquip(member.value, id);
    }
    // One sort after the loop serves all new pieces, and it runs even when none was added.
    registry->SortEquipObject();
}

void IngestRoles(const kv::JsonValue& roles) {
    CVXObjectManager* registry = Registry();
    for (const kv::JsonMember& member : roles.members()) {
        if (!member.value.isObject()) continue;
        // The id is the hero's own "id" value, not the member name as for equips. Initial is given
        // the whole section together with that id, not the single member.
        const int id = member.value.getInt("id");
        auto* hero = dynamic_cast<CVXRoleObject*>(registry->CreateVXObject(id, OBJECT_TYPE_ROLE));
        if (hero) hero->Initial(roles, id);
    }
}

// Counts for objects that exist already (the placeholders of the tables); other ids are
// dropped silently.
template <class Item>
void AddCounts(const kv::JsonValue& section, int kind) {
    CVXObjectManager* registry = Registry();
    for (const kv::JsonMember& member : section.members()) {
        auto* item =
            dynamic_cast<Item*>(registry->GetVXObject(vxhelpers::NameToInt(member.name), kind));
        if (item) item->Add(member.value.asInt());
    }
}

}  // namespace

// Without a self object only its blocks are skipped; the registry, the line-up and the stored
// texts are still filled. Sections read inside an if keep their earlier value when they are
// missing. The order of the steps matters, because script code runs in the middle of it and sees
// just what was read before.
void CUserdata::ParseJsonUserData(const kv::JsonValue& response) {
    const kv::JsonValue data = response.getObject("data");
    if (!data.isObject()) return;
    CVXSelfObject* self = Registry()->GetSelfObject();

    if (self) self->InitMark(data.get("mark"));
    // The handlers run with the new mark block in place but before the user id, the heroes and the
    // items are read. After ReLoadClearData, a handler that asks for the user id still gets 0.
    RunLoginProcessors(data);
    userId_ = data.getInt("_id");
    if (self) {
        self->InitInfo(data.get("info"));
        self->InitStatus(data.get("status"));
    }
    // Skipping the call also skips the sort at its end.
    if (data.has("equips")) IngestEquips(data.getObject("equips"));
    IngestRoles(data.getObject("role"));
    AddCounts<CVXRoleCardObject>(data.getObject("role_card"), OBJECT_TYPE_ROLE_CARD);
    if (self) {
        self->InitRoleTrain(data.get("role_train"));
        self->InitBagStatus(data.get("equip_bag"));
        self->InitTavern(data.get("tavern"));
    }
    if (kv::JsonValue farm = data.get("farm")) farmTime_ = farm.getInt("timer");
    // This call announces the line-up to the scripts at once. The roles were read above, so the
    // hero objects come first, but the helpers, the items and the later blocks are not read yet.
    if (kv::JsonValue team = data.getObject("team")) SetTeamFromJson(team);
    if (kv::JsonValue helpers = data.getObject("back_team")) SetHelperTeamFromJson(helpers);
    IngestItems(data.getObject("inventory"));
    // "duplicate" is read by nobody: its processors are only kept.
    if (self) self->InitGoldmine(data.get("mine"));
    if (kv::JsonValue legion = data.get("legion")) {
        executeVoidFunc("setLegionDataAPI", "s", legion.toString().c_str());
    }
    if (self) self->InitActivity(data.get("activity"));
    if (kv::JsonValue sign = data.get("sign")) {
        // The text for the scripts and the block of the self object are filled from the same
        // section, so the two agree after a login. The text is kept even when there is no self
        // object.
        signJson_ = sign.toString();
        if (self) self->InitSign(sign);
    }
    if (kv::JsonValue open = data.get("server_open_time")) {
        // A section without a usable "time" gives -1, which sets it apart from the 0 left by
        // ReLoadClearData.
        serverOpenTime_ = open.getIntLenient("time", -1);
    }
    if (kv::JsonValue login = data.get("login")) {
        loginJson_ = login.toString();
        if (self) self->InitLogin(login);
    }
    // Unlike its neighbours, this text is replaced even when the section is missing, so a reward
    // text from an earlier login does not live on.
    systemRewardJson_ = SectionText(data.get("system_reward"));
    if (kv::JsonValue tower = data.get("tower_activity")) towerJson_ = tower.toString();
}

// Every processor is used up by this login, called or not. The list is taken first so that a
// handler may register one for the next login.
void CUserdata::RunLoginProcessors(const kv::JsonValue& data) {
    std::vector<Processor> processors;
    processors.swap(loginProcessors_);
    kv::ScriptHandlerMgr& handlers = kv::ScriptHost::instance().handlers();
    for (const Processor& p : processors) {
        const kv::JsonValue section = data.get(p.key);
        // A handler whose section is missing or is not an object is not called, but it is still
        // released below.
        if (section.isObject()) handlers.call(p.handler, section.toString());
    }
    // The release waits for a pass of its own, so no handler is given up while others of this
    // login are still to be called.
    for (const Processor& p : processors) handlers.release(p.handler);
}

void CUserdata::IngestItems(const kv::JsonValue& inventory) {
    AddCounts<CVXMaterialObject>(inventory.getObject("material"), OBJECT_TYPE_MATERIAL);
    AddCounts<CVXGemObject>(inventory.getObject("gem"), OBJECT_TYPE_GEM);
}

// Differs from the login path in two ways: InitialEx reads the hero's own object instead of the
// whole section, and a hero that cannot be added is logged.
void CUserdata::ParseRoleDataEx(const kv::JsonValue& heroJson) {
    const int id = heroJson.getInt("id");
    auto* hero = dynamic_cast<CVXRoleObject*>(Registry()->CreateVXObject(id, OBJECT_TYPE_ROLE));
    if (!hero) {
        kv::log("CUserdata: hero %d exists already, not added", id);
        return;
    }
    hero->InitialEx(heroJson, id);
    // Run last, so that the script meets a hero whose data is already filled in.
    itemnotify::RunSnippet(itemnotify::kCheckHero);
}

void CUserdata::registerLoginUserProcessor(const std::string& key, int handler) {
    // Handle 0 means no handler and is dropped. A key may be registered more than once; its
    // handlers are then called in the order of registration.
    if (handler) loginProcessors_.push_back({key, handler});
}

void CUserdata::registerDuplicateProcessor(const std::string& key, int handler) {
    if (handler) duplicateProcessors_.push_back({key, handler});
}

void CUserdata::setSignInJsonData(const std::string& text) {
    kv::JsonDocument doc = ParseStored(text, "the sign-in text");
    if (!doc.isValid()) return;
    signJson_ = doc.toString();
    // The text above is stored either way; without a self object only its sign block goes
    // unfilled.
    if (CVXSelfObject* self = Registry()->GetSelfObject()) self->InitSign(doc);
}

void CUserdata::setLoginJsonData(const std::string& text) {
    kv::JsonDocument doc = ParseStored(text, "the login reward text");
    if (!doc.isValid()) return;
    loginJson_ = doc.toString();
    if (CVXSelfObject* self = Registry()->GetSelfObject()) self->InitLogin(doc);
}

void CUserdata::setMarkJsonData(const std::string& text) {
    kv::JsonDocument doc = ParseStored(text, "the mark text");
    if (!doc.isValid()) return;
    // The text itself is not kept, so without a self object this call changes nothing.
    if (CVXSelfObject* self = Registry()->GetSelfObject()) self->InitMark(doc);
}

void CUserdata::setSystemRewardJsonData(const std::string& text) {
    kv::JsonDocument doc = ParseStored(text, "the system reward text");
    if (!doc.isValid()) return;
    systemRewardJson_ = doc.toString();
}

std::string CUserdata::getMarkJsonData() const {
    CVXSelfObject* self = Registry()->GetSelfObject();
    const SPlayerMark* mark = self ? self->GetPlayerMark() : nullptr;
    // An empty string means that there is no self object or no mark block. Otherwise the text is
    // built from the block's present values at each call, so it includes changes made since the
    // last login or setMarkJsonData.
    if (!mark) return std::string();
    kv::JsonDocument doc = kv::JsonDocument::object();
    doc.setInt("tutorial", mark->tutorial);
    doc.setInt("tutorial_open", mark->tutorialOpen);
    doc.setInt("day", mark->day);
    doc.setInt("logins", mark->logins);
    doc.setInt("bits", mark->bits);
    doc.setInt("daily_task", mark->dailyTask);
    doc.setInt("food", mark->food);
    doc.setInt("npc_output", mark->npcOutput);
    doc.setInt("yellow", mark->yellow);
    doc.setInt("login_days", mark->loginDays);
    doc.setInt("first_login", mark->firstLogin);
    return doc.toString();
}
