-- The login hooks of the sample pack. Native code calls these (loginMgr_*) as the login goes on;
-- they drive the login screen (login_panel.lua) and wait for the player:
--
--   loginMgr_showLoginPanel       show the login screen: the SDK's result may come now
--   loginMgr_setServerInfo        the server list arrived: show the saved or the first open
--                                 server
--   loginMgr_showMainTainPanel    the server's notice, in a message box
--   loginMgr_checkDynamicUpdate   resource update (nothing to do here)
--   loginMgr_isMaintenance        the last hook after the list: the player may enter now
--   (enter tapped)                choose the server's gateway and StartEnteringGame
--   loginMgr_registerLoginSchedule the game login was accepted: open the city once the player
--                                 data is in (next frame)
--   loginMgr_hideLoginBar         the game login was refused: the player may try again

local cjson = require('cjson')
local LoginPanel = require('ceremony/login/login_panel')

local function say(text)
    MsgPrinter:show('login: ' .. text)
end

local function choose(server)
    kv.UserSettings:instance():setInteger('serverID', server.serverID)
    CGlobalData.GetInst():SetServerID(server.serverID)
    CGlobalData.GetInst():SetGateWayUrl(server.serverUrl)
end

local function showNotice()
    local notice = CGlobalData.GetInst():getNoticeContent()
    if notice == '' then return false end
    CMessageBox:GetInst():Open2(0, notice, function() say('notice closed') end, '', '')
    say('notice shown')
    return true
end

local function enter(server)
    if server.status == 0 then
        CMessageBox:GetInst():Open(0, string.format(getLocalStringValue('E_STR_SERVER_CLOSED'),
                                                    server.serverName))
        say(string.format('server %d is closed', server.serverID))
        return
    end
    choose(server)
    LoginPanel.setEnterEnabled(false)
    LoginPanel.setStatus('E_STR_LOGIN_ENTERING')
    say('entering the game as ' .. CLoginMgr.GetInst():GetUsername())
    CMainLayer.GetInstance():StartEnteringGame()
end

local screen = {
    enter = enter,
    pick = function(server)
        choose(server)
        say(string.format('server %d "%s" picked', server.serverID, server.serverName))
    end,
    notice = showNotice,
}

function loginMgr_showLoginPanel()
    LoginPanel.show(screen)
    CLoginMgr.GetInst():SetIsLoginPanel(true)
    say('login panel shown')
end

function loginMgr_showInputNamePanel()
    say('name input shown')
end

function loginMgr_hideInputNamePanel()
    say('name input hidden')
end

function loginMgr_setServerInfo()
    local list = {}
    for _, server in pairs(cjson.decode(PlayerCore.getServerMapJsonStr())) do
        list[#list + 1] = server
    end
    table.sort(list, function(a, b) return a.serverID < b.serverID end)
    if #list == 0 then
        say('the server list is empty')
        return
    end
    -- The server of the last visit, else the first one that is open.
    local saved = kv.UserSettings:instance():getInteger('serverID', 0)
    local chosen
    for i, server in ipairs(list) do
        if server.serverID == saved then chosen = i end
    end
    for i, server in ipairs(list) do
        if not chosen and server.status ~= 0 then chosen = i end
    end
    chosen = chosen or 1
    choose(list[chosen])
    LoginPanel.setServers(list, chosen)
    LoginPanel.setAccount(CLoginMgr.GetInst():GetUsername())
    say(string.format('server %d "%s" chosen; notice: %s', list[chosen].serverID,
                      list[chosen].serverName, CGlobalData.GetInst():getNoticeContent()))
end

function loginMgr_showMainTainPanel()
    if not showNotice() then say('no maintenance notice') end
end

function loginMgr_checkDynamicUpdate()
    say('no resource update')
end

function loginMgr_checkUpdateUi(show)
    say('update screen ' .. (show and 'shown' or 'hidden'))
end

function loginMgr_isMaintenance()
    LoginPanel.setEnterEnabled(true)
    LoginPanel.setStatus('E_STR_LOGIN_READY')
    say('ready to enter')
end

function loginMgr_registerLoginSchedule()
    say('game login accepted')
    LoginPanel.setStatus('E_STR_LOGIN_LOADING_CITY')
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
    LoginPanel.setStatus('E_STR_LOGIN_REFUSED')
    LoginPanel.setEnterEnabled(true)
end

-- The login date the server's answers are checked against (a real pack keeps it per day).
function PlayerCoreData_markLoginDateDigital()
end

function PlayerCoreData_isLoginOutOfDate()
    return 0
end

return true
