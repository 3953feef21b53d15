-- Status markers of the city screen, refreshed after heroes or bag contents changed.
function checkHero()
    local ids = CVXObjectManager:GetInst():GetVXObjectsIDJson(OBJECT_TYPE_ROLE)
    MsgPrinter:show('checkStatus: heroes ' .. ids)
end

function checkBag()
    MsgPrinter:show('checkStatus: bag checked')
end

return true
