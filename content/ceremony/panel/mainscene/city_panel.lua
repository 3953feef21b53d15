-- The main city of the sample pack. The city itself is native (panel/city_panel.json, shown by
-- OpenMainCity before it runs showCityScene); these methods are what native code calls after
-- the player's data changed: they refresh the frames around the city (ceremony/mcplugin/setup).
CityScene = CityScene or {}

local function say(text)
    MsgPrinter:show('city: ' .. text)
end

local function refresh()
    local plugin = require('ceremony/mcplugin/setup')
    plugin.refresh()
end

function CityScene:showCityScene()
    require('ceremony/login/login_panel').hide()
    refresh()
    say(string.format('main city shown (%s, level %d, %d gold, on %s)', PlayerCore.getPlayerName(),
                      PlayerCore.getPlayerLevel(), PlayerCore.getGoldValue(),
                      PlayerCore.getServerName()))
end

function CityScene:updateMainCity()
    refresh()
    say('refreshed')
end

function CityScene:updatePlayerInfo()
    refresh()
    say('player info refreshed')
end

function CityScene:updateBuildsOpenStatus()
    require('ceremony/checkStatus')
    say('buildings refreshed')
end

return CityScene
