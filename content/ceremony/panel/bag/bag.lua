-- The bag of the sample pack: not built yet. The formation's empty card opens it on the hero
-- cards (kind 2) when the player has some.
local Bag = {}

function Bag.open(kind)
    MsgPrinter:show('bag: open ' .. tostring(kind))
    popGamePrompt(string.format(getLocalStringValue('E_STR_CITY_BUILDING_LATER'), 'Bag'))
end

return Bag
