-- What each building of the main city opens. The sample pack has the gold mine and the tavern;
-- a touch on another building says which one it was.
local function opened(what)
    return function()
        MsgPrinter:show('city: ' .. what)
        popGamePrompt(string.format(getLocalStringValue('E_STR_CITY_BUILDING_LATER'), what))
    end
end

-- The gold mine is native: its module opens the overview.
function onClickGoldMine()
    MsgPrinter:show('city: Gold Mine')
    require('ceremony/panel/goldmine/goldmine').open()
end
onClickRank = opened('Arena')
onClickLegion = opened('Legion')
onClickActivity = opened('Events')
-- The heroes live in the tavern: a script panel with a request of its own.
function onClickTavern()
    MsgPrinter:show('city: Tavern')
    require('ceremony/panel/hero/hero_list_panel').open()
end
onClickTower = opened('Tower')
onClickTrain = opened('Training')
onClickRongLian = opened('Forge')
onClickShop = opened('Shop')
-- The battle button plays a recorded sample battle from the game server.
function onClickDuplicate()
    MsgPrinter:show('city: Campaign')
    CCopySceneMgr:getInst():doReplay('arena', 101)
end

return true
