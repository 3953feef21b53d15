-- The arena ranking: the sample pack has no arena server, so the city's request is only logged.
RankMgr = RankMgr or {}
function RankMgr:sendMainRequest()
    MsgPrinter:show('rank: main request')
end
return RankMgr
