-- The frames the main city asks the scripts to put around it (panel/mainscene_top_panel.json):
-- the player's name and level, and the currency frame "currency-frame-x13".
McPlugin = McPlugin or {frames = {}}

local function setLabel(root, name, value)
    local w = root and root:findChildByName(name)
    if w then w:setText(value) end
end

local function topFrame(cityImg)
    local top = McPlugin.frames.top
    if top and McPlugin.frames.parent == cityImg then return top end
    top = createWidgetByName('panel/mainscene_top_panel.json')
    if not top then return nil end
    cityImg:addChild(top, 10)
    McPlugin.frames.top = top
    McPlugin.frames.parent = cityImg
    return top
end

local function refresh()
    local top = McPlugin.frames.top
    if not top then return end
    setLabel(top, 'city_player_name_tx', PlayerCore.getPlayerName())
    setLabel(top, 'city_level_tx',
             string.format(getLocalStringValue('E_STR_CITY_LEVEL'), PlayerCore.getPlayerLevel()))
    local currency = top:findChildByName("currency-frame-x13")
    setLabel(currency, 'city_gold_tx', tostring(PlayerCore.getGoldValue()))
    setLabel(currency, 'city_food_tx', tostring(PlayerCore.getFoodValue()))
    setLabel(currency, 'city_cash_tx', tostring(PlayerCore.getCashValue()))
    setLabel(top, 'city_server_tx', PlayerCore.getServerName())
end
McPlugin.refresh = refresh

function installPlayerInfo(cityImg, name, visible, kind)
    topFrame(cityImg)
    refresh()
end

function installPlugIns(cityImg, name, visible)
    topFrame(cityImg)
    require('ceremony/panel/embattle/embattle_entry').install(cityImg)
    refresh()
end

function installLeftBottom(cityImg, name) end

function updateState_CurrencyFrame(name, a, b, c, d) refresh() end
function updateState_PlayerInfoFrame(name, a, b, c) refresh() end
function updateVisibilityByLevelRestrict_CurrencyFrame(name) end

return McPlugin
