-- What each building of the main city opens. The sample pack has none of these screens yet: a
-- touch says which building it was.
local function opened(what)
    return function()
        MsgPrinter:show('city: ' .. what)
        popGamePrompt(string.format(getLocalStringValue('E_STR_CITY_BUILDING_LATER'), what))
    end
end

onClickGoldMine = opened('Gold Mine')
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
onClickDuplicate = opened('Campaign')

return true
