-- The bag's items by kind and id. Counted items (gems, materials, cards) appear when their
-- count leaves 0, are updated with "count" and go when it returns to 0; equipment appears
-- while it lies in the bag.
BagItemPool = BagItemPool or { equip = {}, gem = {}, material = {}, card = {} }

local function kind(pool)
    return function(id) pool[id] = pool[id] or { dirty = {} } end,
           function(what, id) if pool[id] then pool[id].dirty[what] = true end end,
           function(id) pool[id] = nil end
end

createEquipItemAPI, updateEquipItemAPI, deleteEquipItemAPI = kind(BagItemPool.equip)
createGemItemAPI, updateGemItemAPI, deleteGemItemAPI = kind(BagItemPool.gem)
createMaterialItemAPI, updateMaterialItemAPI, deleteMaterialItemAPI = kind(BagItemPool.material)
createCardItemAPI, updateCardItemAPI, deleteCardItemAPI = kind(BagItemPool.card)

-- A hero's strengthening level arrives as "updateRoleItemAPI" through this pool too.
require('ceremony/panel/role/role_list_item_pool')

return BagItemPool
