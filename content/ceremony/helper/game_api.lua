-- Global functions native code asks the scripts about on every server answer and at login:
-- the city's status markers and the player's legion. The sample pack has no legion and shows
-- the markers only in the log.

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

function getLegionNameAPI() return '' end
function getLegionRoleNameAPI() return '' end
function getLegionIdAPI() return 0 end
function getLegionDataAPI() return '{}' end
function setLegionDataAPI(json) end
function getPlayerFightForceAPI() return 0 end

return true
