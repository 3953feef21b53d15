-- The main city of the sample pack: it only reports what native code asked for. A real pack
-- builds the city screen here.
CityScene = CityScene or {}

function CityScene:showCityScene()
    MsgPrinter:show('city: main city shown')
end

function CityScene:updateMainCity()
    MsgPrinter:show('city: refreshed')
end

function CityScene:updatePlayerInfo()
    MsgPrinter:show('city: player info refreshed')
end

function CityScene:updateBuildsOpenStatus()
    MsgPrinter:show('city: buildings refreshed')
end

return CityScene
