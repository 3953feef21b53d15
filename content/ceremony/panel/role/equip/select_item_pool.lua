-- The equipment picker: every piece the player owns, wherever it is worn.
SelectItemPool = SelectItemPool or { items = {} }

function createSelectEquipItemAPI(id)
    SelectItemPool.items[id] = { dirty = {} }
end

-- what: "wRole", "wGodID", "wStar", "wAttrID" and the like.
function updateSelectEquipItemAPI(what, id)
    local item = SelectItemPool.items[id]
    if item then item.dirty[what] = true end
end

function deleteSelectEquipItemAPI(id)
    SelectItemPool.items[id] = nil
end

return SelectItemPool
