-- The dialogue spliced into battle reports, by battle kind and round (JSON text, "" for none).
-- The sample pack's battles have no dialogue.

function getBattleTalkOneRideData(round)
    return ''
end

function getBattleTalkProtectData(round)
    return ''
end

function getBattleTalkDuplicateData(battleId, round)
    return ''
end

return true
