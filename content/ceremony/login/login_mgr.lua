-- The login hooks of the sample pack. Native code calls these (loginMgr_*) as the login goes on;
-- they drive the login screen (login_panel.lua) and wait for the player:
--
--   loginMgr_showLoginPanel       show the login screen: the SDK's result may come now
--   loginMgr_setServerInfo        the server list arrived: show the saved or the first open
--                                 server
--   loginMgr_showMainTainPanel    the server's notice, in a message box
--   loginMgr_checkDynamicUpdate   look for a resource update: the check and the download report
--                                 through loginMgr_onVersionRead, _onSizeRead,
--                                 _onCheckVersionUpdateFinished, _onProgress and
--                                 _checkUpdateUi; a finished update restarts the scripts
--                                 (redo_startup) and the screen comes back with the new content
--   loginMgr_isMaintenance        the last hook after the list: the player may enter now (after
--                                 the update, when one runs)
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

-- Work waiting for the notice box to close (the download starts once the player read it).
local noticeOpen, afterNotice

local function showNotice()
    local notice = CGlobalData.GetInst():getNoticeContent()
    if notice == '' then return false end
    noticeOpen = true
    CMessageBox:GetInst():Open2(0, notice, function()
        noticeOpen = false
        say('notice closed')
        local next = afterNotice
        afterNotice = nil
        if next then next() end
    end, '', '')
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

-- The update outlives a restart of the scripts (redo_startup loads this file again).
LoginUpdate = LoginUpdate or { state = 'none' }  -- none, checking, downloading, installed
local update = LoginUpdate

local function ready()
    LoginPanel.setEnterEnabled(true)
    LoginPanel.setStatus('E_STR_LOGIN_READY')
    LoginPanel.setVersion(getCurrentGameVersion())
    say('ready to enter')
end

local function kilobytes(bytes)
    return math.max(1, math.floor(((bytes or 0) + 1023) / 1024))
end

function loginMgr_checkDynamicUpdate()
    if update.state ~= 'none' then return end
    if IsBaseOutOfDate() then
        say('the content needs a newer client; playing the installed one')
        return
    end
    update.state = 'checking'
    LoginPanel.setEnterEnabled(false)
    LoginPanel.setStatus('E_STR_UPDATE_CHECKING')
    say('checking for a resource update')
    StartCheckUpdateVersion()
end

function loginMgr_onVersionRead(version)
    update.version = version
    say('update: content version ' .. version)
end

function loginMgr_onSizeRead(bytes)
    update.bytes = bytes
    say(string.format('update: %d bytes to download', bytes))
end

function loginMgr_onCheckVersionUpdateFinished(needed)
    if not needed then
        update.state = 'none'
        say('no resource update')
        if update.waiting then ready() end
        return
    end
    update.state = 'downloading'
    update.halfway = nil
    local function download()
        LoginPanel.showUpdate(0, 'E_STR_UPDATE_DOWNLOADING', update.version or '',
                              kilobytes(update.bytes))
        say('update: downloading ' .. (update.version or ''))
        StartUpdatingVersionForNow(false, false)
    end
    -- The download blocks the screen: it waits until the player has read the notice.
    if noticeOpen then
        afterNotice = download
    else
        download()
    end
end

function loginMgr_onProgress(percent)
    LoginPanel.showUpdate(percent, 'E_STR_UPDATE_PROGRESS', percent,
                          kilobytes((update.bytes or 0) * percent / 100), kilobytes(update.bytes))
    say(string.format('update progress %d%%', percent))
    if percent >= 50 and percent < 100 and not update.halfway then
        update.halfway = true
        say('update: halfway')
    end
end

-- After a download: whether it succeeded. A good one restarts the scripts on its own.
function loginMgr_checkUpdateUi(show)
    if update.state ~= 'downloading' then
        say('update screen ' .. (show and 'shown' or 'hidden'))
        return
    end
    if show then
        update.state = 'installed'
        LoginPanel.showUpdate(100, 'E_STR_UPDATE_DONE')
        say('update: download complete')
        if update.restarted then loginMgr_afterRestart() end
    else
        update.state = 'none'
        LoginPanel.showUpdate(nil)
        LoginPanel.setStatus('E_STR_UPDATE_FAILED')
        say('update: failed; playing the installed content')
        if update.waiting then ready() end
    end
end

function loginMgr_isMaintenance()
    if update.state == 'checking' or update.state == 'downloading' then
        update.waiting = true  -- ready once the update is over
        return
    end
    ready()
end

-- redo_startup after an installed update (the restart and the end of the download's poll come
-- in either order): the screen again, with the new texts and version.
function loginMgr_afterRestart()
    if update.state == 'none' and next(cjson.decode(PlayerCore.getServerMapJsonStr())) then
        -- A reset: the login screen came back without the server list it knew; it takes the
        -- list again before the login shows it.
        loginMgr_setServerInfo()
        return
    end
    if update.state == 'downloading' then update.restarted = true end
    if update.state ~= 'installed' then return end
    update.state = 'none'
    update.restarted = nil
    say('update: installed content ' .. getCurrentGameVersion())
    loginMgr_showLoginPanel()
    loginMgr_setServerInfo()
    LoginPanel.showUpdate(nil)
    ready()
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
