-- The failure screen after a battle; like the victory screen it closes the battle field.
BattleFailedPanel = BattleFailedPanel or {}

function BattleFailedPanel:show()
    MsgPrinter:show('battle: failure')
    BattleMan:GetInst():HideBattleFieldPanel()
end

return BattleFailedPanel
