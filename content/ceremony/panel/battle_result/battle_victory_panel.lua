-- The victory screen after a battle. The sample pack has no screen of its own yet: it says so in
-- the log and closes the battle field, back to the screen below it (the city).
function showBattleVictoryAPI(fromPlace)
    MsgPrinter:show('battle: victory (from ' .. tostring(fromPlace) .. ')')
    BattleMan:GetInst():HideBattleFieldPanel()
end

return true
