-- The main city of the sample pack (panel/maincity_panel.json): the town with its buildings and
-- a bar with the player's name, level and currencies. Native code calls these methods
-- (OpenMainCity and the refreshes after the player's data changed).
CityScene = CityScene or {}

local NAME = 'main-city'
local BUILDINGS = {
    palace = 'Palace', barracks = 'Barracks', tavern = 'Tavern', market = 'Market',
    goldmine = 'Gold Mine',
}

local function say(text)
    MsgPrinter:show('city: ' .. text)
end

local function setLabel(panel, name, value)
    local w = panel:GetChilderByName(name)
    if w then w:setText(value) end
end

function CityScene:refreshBar()
    local panel = self.holder and self.holder:getPanelObj()
    if not panel then return end
    setLabel(panel, 'city_player_name_tx', PlayerCore.getPlayerName())
    setLabel(panel, 'city_level_tx',
             string.format(getLocalStringValue('E_STR_CITY_LEVEL'), PlayerCore.getPlayerLevel()))
    setLabel(panel, 'city_gold_tx', tostring(PlayerCore.getGoldValue()))
    setLabel(panel, 'city_food_tx', tostring(PlayerCore.getFoodValue()))
    setLabel(panel, 'city_cash_tx', tostring(PlayerCore.getCashValue()))
    setLabel(panel, 'city_server_tx', PlayerCore.getServerName())
end

function CityScene:showCityScene()
    require('ceremony/login/login_panel').hide()
    if not CUIManager:GetInstance():IsPanelPresent(NAME) then
        self.holder = SceneObjEx:createObj('panel/maincity_panel.json', NAME, false, false, true)
        CUIManager:GetInstance():ShowObject(self.holder, 0, 3)
        local panel = self.holder:getPanelObj()
        for key, shown in pairs(BUILDINGS) do
            local button = panel:GetChilderByName('city_' .. key .. '_btn')
            if button then button:setPressedActionEnabled(true, 1.05) end
            panel:registerScriptTapHandler('city_' .. key .. '_btn', function()
                say(shown .. ' tapped')
                if key == 'tavern' then
                    -- The heroes live in the tavern: a script panel with a request of its own.
                    require('ceremony/panel/hero/hero_list_panel').open()
                    return
                end
                popGamePrompt(string.format(getLocalStringValue('E_STR_CITY_BUILDING_LATER'),
                                            shown))
            end)
        end
    end
    self:refreshBar()
    say(string.format('main city shown (%s, level %d, %d gold, on %s)', PlayerCore.getPlayerName(),
                      PlayerCore.getPlayerLevel(), PlayerCore.getGoldValue(),
                      PlayerCore.getServerName()))
end

function CityScene:updateMainCity()
    self:refreshBar()
    say('refreshed')
end

function CityScene:updatePlayerInfo()
    self:refreshBar()
    say('player info refreshed')
end

function CityScene:updateBuildsOpenStatus()
    say('buildings refreshed')
end

return CityScene
