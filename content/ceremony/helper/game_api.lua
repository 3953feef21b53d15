-- Global functions native code asks the scripts about on every server answer and at login:
-- the city's status markers and the player's legion. The sample pack shows the markers only in
-- the log.

local cjson = require('cjson')

local function flag(name, on)
    _G[name] = function()
        if on then MsgPrinter:show('city flag: ' .. name) end
    end
end

for _, base in ipairs({'GiftFlag', 'HookFlag', 'SevenDaysFlag', 'DailyTaskFlag'}) do
    flag('show' .. base, true)
    flag('hide' .. base, false)
end

-- The panel manager closes the guide and the chat window whenever a panel opens; the sample pack
-- has neither.
function closePlayerGuidePanelAPI() end
function ChatMainPanel_closePanelAndHide() end

-- The legion section of the login data ({"id", "name"}; no legion: id 0 or none).
local legion = {}
function setLegionDataAPI(json)
    local ok, value = pcall(cjson.decode, json)
    legion = ok and type(value) == 'table' and value or {}
end
function getLegionNameAPI() return legion.name or '' end
function getLegionRoleNameAPI() return '' end
function getLegionIdAPI() return tonumber(legion.id) or 0 end
function getLegionDataAPI() return cjson.encode(legion) end
function getPlayerFightForceAPI() return PlayerCore.getPlayerFightForce() end

-- Today as the number YYYYMMDD on the server clock, in the game's zone (UTC+8).
function PlayerCoreData_getCurrentDateDigital()
    return os.date('!%Y%m%d', VX_TOOLS.GetCurrentTime() + 8 * 3600)
end

-- The fight force formula belongs to the scripts: a hero's sum of its computed attributes.
function getRoleFightForceById(id)
    local hero = CVXObjectManager:GetInst():GetVXObject(id, OBJECT_TYPE_ROLE)
    if not hero then return 0 end
    return hero:calcAttack() + hero:calcDefence() + hero:calcMDefence() + hero:calcHealth() / 10
end

-- An attribute of a piece of equipment by its name ("attack", "hit", ...). The formula belongs
-- to the scripts (the native piece asks here for every value, so nothing may ask it back); the
-- sample pack has none and gives 0.
function getEquipAttrById(id, name)
    return 0
end

-- Chat texts with the sensitive words masked.
function _getFilteredName(text)
    return CheckAndModifyStr(text, string.byte('*'))
end

-- Where a god legion stands on its square, "x|y"; "" keeps the native default. The sample
-- pack's gods stand where the native side puts them.
function getGodOffset(flip, roleId)
    return ''
end

-- The battle's time unit in seconds: the one the battle's speed switch set.
function getCoreBattleUnitTime()
    return GetUnitTimeFromC()
end

return true
