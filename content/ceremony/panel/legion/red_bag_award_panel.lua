-- What a red bag held: the sample pack shows its last award as a prompt.
function redbagAwardPanel(awardText)
    MsgPrinter:show('red bag: ' .. awardText)
    UISvr:showTipsForAward(awardText)
end

return true
