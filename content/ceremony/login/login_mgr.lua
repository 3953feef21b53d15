-- The login screens of the sample pack. Native code calls these hooks (loginMgr_*) as the login
-- goes on; a real pack shows panels here. The sample picks the first server of the list and
-- enters the game at once, so the whole chain runs without anyone at the screen:
--
--   loginMgr_showLoginPanel       the login panel is up: the SDK's result may come now
--   loginMgr_setServerInfo        the server list arrived: choose a server (its gateway)
--   loginMgr_showMainTainPanel,
--   loginMgr_checkDynamicUpdate   maintenance notice and resource update (nothing to do here)
--   loginMgr_isMaintenance        the last hook after the list: the player confirms
--   loginMgr_registerLoginSchedule the game login was accepted: open the city once the player
--                                 data is in (next frame)
--   loginMgr_hideLoginBar         the game login was refused

local cjson = require('cjson')

local function say(text)
    MsgPrinter:show('login: ' .. text)
end

function loginMgr_showLoginPanel()
    say('login panel shown')
    CLoginMgr.GetInst():SetIsLoginPanel(true)
end

function loginMgr_showInputNamePanel()
    say('name input shown')
end

function loginMgr_hideInputNamePanel()
    say('name input hidden')
end

function loginMgr_setServerInfo()
    local servers = cjson.decode(PlayerCore.getServerMapJsonStr())
    local chosen
    for _, server in pairs(servers) do
        if not chosen or server.serverID < chosen.serverID then chosen = server end
    end
    if not chosen then
        say('the server list is empty')
        return
    end
    kv.UserSettings:instance():setInteger('serverID', chosen.serverID)
    CGlobalData.GetInst():SetServerID(chosen.serverID)
    CGlobalData.GetInst():SetGateWayUrl(chosen.serverUrl)
    say(string.format('server %d "%s" chosen; notice: %s', chosen.serverID, chosen.serverName,
                      CGlobalData.GetInst():getNoticeContent()))
end

function loginMgr_showMainTainPanel()
    say('no maintenance notice')
end

function loginMgr_checkDynamicUpdate()
    say('no resource update')
end

function loginMgr_checkUpdateUi(show)
    say('update screen ' .. (show and 'shown' or 'hidden'))
end

function loginMgr_isMaintenance()
    say('entering the game as ' .. CLoginMgr.GetInst():GetUsername())
    CMainLayer.GetInstance():StartEnteringGame()
end

function loginMgr_registerLoginSchedule()
    say('game login accepted')
    local scheduler = kv.Director:instance():getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        say('opening the main city')
        OpenMainCity()
    end, 0, false)
end

function loginMgr_hideLoginBar()
    say('game login refused')
end

-- The login date the server's answers are checked against (a real pack keeps it per day).
function PlayerCoreData_markLoginDateDigital()
end

function PlayerCoreData_isLoginOutOfDate()
    return 0
end

return true
