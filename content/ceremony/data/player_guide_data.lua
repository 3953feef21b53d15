-- The player's guide (tutorial) progress and line-up as the sample pack keeps them: native code
-- reports the guide step from the login data and every change of the line-up.
PlayerGuideData = PlayerGuideData or {step = 0}

function setPlayerGuideStepIDAPI(step)
    PlayerGuideData.step = step
    MsgPrinter:show('guide: step ' .. tostring(step))
end

function teammemberChangedAPI()
    MsgPrinter:show('guide: line-up changed')
end

-- The city came up: the sample guide points at nothing and shows every building's name.
function mainsceneOnShowAPI()
    CMainSceneMgr:GetInst():ShowBuildsName()
    MsgPrinter:show('guide: city shown at step ' .. tostring(PlayerGuideData.step))
end

-- A scripted (unreal) battle of the guide ended; the sample guide has none.
function setUnrealBattleEndAPI()
    MsgPrinter:show('guide: scripted battle ended')
end

return PlayerGuideData
