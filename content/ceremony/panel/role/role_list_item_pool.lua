-- The hero list's items, kept in step by the native player objects: a hero appears when its
-- server data arrives, goes when it is destroyed, and is swapped when its id changes.
RoleListItemPool = RoleListItemPool or { items = {} }

function createRoleItemAPI(id)
    local hero = CVXObjectManager:GetInst():GetVXObject(id, OBJECT_TYPE_ROLE)
    RoleListItemPool.items[id] = { name = hero and hero:GetRoleName() or '', dirty = {} }
end

function deleteRoleItemAPI(id)
    RoleListItemPool.items[id] = nil
end

-- what: the equipment slot that changed ("weapon", ...) or "strength".
function updateRoleItemAPI(what, id)
    local item = RoleListItemPool.items[id]
    if item then item.dirty[what] = true end
end

return RoleListItemPool
