-- The hero list of the sample pack, opened from the city's tavern: a script panel that asks the
-- game server for the player's heroes (act "get_roles", mod "role") with a script handler and
-- fills a list view from a row layout with the answer. Layouts: panel/hero_list_panel.json and,
-- one per hero, panel/hero_row_panel.json.
local cjson = require('cjson')

local HeroList = {}

local NAME = 'hero-list'
local ROW = 'panel/hero_row_panel.json'
local holder

local function say(text)
    MsgPrinter:show('heroes: ' .. text)
end

local function child(name)
    local panel = holder and holder:getPanelObj()
    return panel and panel:GetChilderByName(name)
end

local function setText(label, text)
    if label then label:setText(text) end
end

-- The name from the hero's own object (the login data made one per hero), else its id.
local function heroName(id)
    local hero = CVXObjectManager:GetInst():GetVXObject(id, OBJECT_TYPE_ROLE)
    local name = hero and hero:GetRoleName() or ''
    return name ~= '' and name or ('Hero ' .. id)
end

local function fill(roles)
    local list = child('hero_list')
    if not list then return end
    list:removeAllItems()
    -- A list view gets no size from its layout.
    list:setSize(kv.Size(500, 320))
    list:setItemsMargin(6)
    for _, role in ipairs(roles) do
        local row = createWidgetByName(ROW)
        setText(row:findChildByName('hero_row_name_tx'), heroName(role.id))
        setText(row:findChildByName('hero_row_level_tx'), 'Level ' .. tostring(role.level))
        setText(row:findChildByName('hero_row_force_tx'), 'Force ' .. tostring(role.fight_force))
        list:pushBackItem(row)
    end
    setText(child('hero_status_tx'), string.format('%d heroes, as the server has them', #roles))
    say(string.format('list filled with %d heroes', #roles))
end

-- The answer as the request manager hands it over: JSON text.
local function onAnswer(text)
    if not holder then return end
    local ok, answer = pcall(cjson.decode, text)
    if not ok or type(answer) ~= 'table' or type(answer.roles) ~= 'table' then
        setText(child('hero_status_tx'), 'The server sent no heroes')
        say('no heroes in the answer')
        return
    end
    fill(answer.roles)
end

function HeroList.open()
    local ui = CUIManager:GetInstance()
    if ui:IsPanelPresent(NAME) then return end
    holder = SceneObjEx:createObj('panel/hero_list_panel.json', NAME, false, false, true)
    ui:ShowObject(holder, 0, 0)
    holder:getPanelObj():registerScriptTapHandler('hero_close_btn', HeroList.close)
    say('list shown, asking the server')
    CMessageMgr:GetInst():RequestPost2(CGlobalData:GetInst():getGameServerUrl(), 'get_roles',
                                       'role', '{}', onAnswer)
end

function HeroList.close()
    if holder then CUIManager:GetInstance():HideObject(holder, 0) end
    holder = nil
    say('list closed')
end

return HeroList
