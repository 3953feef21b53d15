-- Status markers of the city screen: the city calls these on its building-check tick and when it
-- comes up; each switches the "new" light of its building's name plate.
local FARM_GROWN = 360    -- seconds before the farm has grown anything
local FARM_FULL = 3600    -- seconds until the granary is full

local function city() return CMainSceneMgr:GetInst() end

function checkHero()
    local ids = CVXObjectManager:GetInst():GetVXObjectsIDJson(OBJECT_TYPE_ROLE)
    MsgPrinter:show('checkStatus: heroes ' .. ids)
end

function checkBag()
    MsgPrinter:show('checkStatus: bag checked')
end

function checkDragonBall() end
function checkShopRole() end

function checkFood()
    local grown = VX_TOOLS.GetCurrentTime() - CUserdata:GetInst():getFarmTime()
    if grown > FARM_GROWN then
        city():showFoodFlag(grown >= FARM_FULL)
    else
        city():hideFoodFlag()
    end
end

function checkGold() end

function checkTower() city():showTowerFlag() end

-- The mine's light is on while the held pit can be harvested.
function checkMine()
    if GoldMan2:GetInst():isHarvested() then city():showMineFlag() else city():hideMineFlag() end
end

function checkRank() city():hideRankFlag() end

function checkRongLian()
    if PlayerCore.getRongLianValue() > 0 then city():showSemltFlag() else city():hideSemltFlag() end
end

function checkFreeSolicit() city():showFreeSolicitFlag() end

function checkTrain() city():hideTrainingFlag() end

-- The news feed has something to flag (or not): the sample pack has no news marker and only
-- says so in the log.
function showNewMsg() MsgPrinter:show('news: new messages') end
function hideNewMsg() end

return true
