-- The gold mine as the city opens it: the native screens do the rest. The mine hands its
-- plunder battles here (playerBattleAPI) and the battle playback shows them.
local M = {}

-- The mine's occupations per VIP level, as the VIP profile reads them (loadVipProfileInt).
local VIP_MINE = {
    OccupyMineFree = {[0] = 2, 3, 3, 4, 4, 5},
    OccupyMineCash = {[0] = 1, 2, 2, 3, 3, 4},
}
local previous = loadVipProfileInt
function loadVipProfileInt(level, key)
    local row = VIP_MINE[key]
    if row then return row[level] or row[#row] end
    if previous then return previous(level, key) end
    return 0
end

-- A battle of the gold mine (kind 4) from where it was fought (999): played at once, the
-- player may skip it.
function playerBattleAPI(report, kind, place)
    MsgPrinter:show(string.format('goldmine: battle of kind %d from %d', kind, place))
    if not LoadBattleForLuaPlay(report, 2, place) then
        MsgPrinter:show('goldmine: the battle report could not be played')
    end
end

function M.open()
    MsgPrinter:show('goldmine: opening')
    GoldMan2:GetInst():OpenSvPanel()
end

return M
