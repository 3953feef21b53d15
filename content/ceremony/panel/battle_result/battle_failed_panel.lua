-- The failure screen after a battle (the shared sample result screen).
local BattleResult = require('ceremony/panel/battle_result/battle_result')

BattleFailedPanel = BattleFailedPanel or {}

function BattleFailedPanel:show()
    BattleResult.show(false, 'Our troops fall back. Train and try again.')
end

return BattleFailedPanel
