-- The victory screen after a battle (the shared sample result screen).
local BattleResult = require('ceremony/panel/battle_result/battle_result')

function showBattleVictoryAPI(fromPlace)
    BattleResult.show(true, fromPlace == 0 and 'The stage is cleared.' or 'The enemy is routed.')
end

return true
