-- The harvested goods fly to their counter: the sample pack refreshes the counter at once.
function playCollectFlyAni(currencyFrame, kind, x, y)
    MsgPrinter:show(string.format('collect: %s from (%d, %d)', kind, x, y))
    if McPlugin and McPlugin.refresh then McPlugin.refresh() end
end
return true
