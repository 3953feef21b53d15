-- The sample pack's result screen after a battle, over the battle field: the outcome, where the
-- battle came from, and the way back to the city (it closes the battle field and plays the
-- city's music again). Layout: panel/battle_result_panel.json.
local BattleResult = {}

local NAME = 'battle-result'
local holder
local shown = 0

function BattleResult.show(victory, text)
    local ui = CUIManager:GetInstance()
    if ui:IsPanelPresent(NAME) then return end
    holder = SceneObjEx:createObj('panel/battle_result_panel.json', NAME, false, false, true)
    ui:ShowObject(holder, 0, 0)
    local panel = holder:getPanelObj()
    panel:GetChilderByName('battle_result_title_tx'):setText(victory and 'Victory' or 'Defeat')
    panel:GetChilderByName('battle_result_text_tx'):setText(text)
    panel:registerScriptTapHandler('battle_result_back_btn', BattleResult.close)
    -- Numbered, so that a run can tell the screens of its battles apart.
    shown = shown + 1
    MsgPrinter:show(string.format('battle: %s screen shown (%d)', victory and 'victory' or 'defeat',
                                  shown))
end

function BattleResult.close()
    if holder then CUIManager:GetInstance():HideObject(holder, 0) end
    holder = nil
    BattleMan:GetInst():HideBattleFieldPanel()
    CSoundMgr:GetInst():PlayGameBGM(E_CITY_BGM)
    MsgPrinter:show('battle: back to the city')
end

return BattleResult
