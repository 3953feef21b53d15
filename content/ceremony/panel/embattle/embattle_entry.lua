-- The city's way into the team formation: a button on the city image (its layout is
-- panel/mainscene_embattle_btn_panel.json) that opens the native formation screen. The screen
-- saves the line-up itself when it closes.
local Entry = {}

local LAYOUT = 'panel/mainscene_embattle_btn_panel.json'

function Entry.open()
    if IsEmbattleUiInAction() then return end
    MsgPrinter:show('city: Formation')
    OpenEmbattleUi()
end

-- Puts the button on the city image once (again after the city image was made anew).
function Entry.install(cityImg)
    if Entry.root and Entry.parent == cityImg then return end
    local root = createWidgetByName(LAYOUT)
    if not root then return end
    cityImg:addChild(root, 11)
    Entry.root, Entry.parent = root, cityImg
    local button = root:findChildByName('city_embattle_btn')
    if button then button:registerScriptTapHandler(Entry.open) end
end

return Entry
