-- The login screen of the sample pack (panel/login_panel.json): the account, one row showing the
-- chosen server with arrows to step through the server list, the enter button, a status line
-- and a button that shows the server's notice again. The hooks in login_mgr.lua drive it.
local LoginPanel = {}

local NAME = 'login-panel'
local holder, panel
local servers = {}  -- the server list, by id
local index = 0     -- the chosen one in `servers`
local handlers = {}

local STATE_COLOURS = {
    [0] = kv.Color3B(235, 100, 80),
    [1] = kv.Color3B(120, 220, 120),
    [2] = kv.Color3B(240, 190, 80),
}

local function text(key, ...)
    return string.format(getLocalStringValue(key), ...)
end

local function child(name)
    return panel and panel:GetChilderByName(name)
end

local function setLabel(name, value)
    local w = child(name)
    if w then w:setText(value) end
end

local function setEnterEnabled(on)
    local button = child('login_enter_btn')
    if not button then return end
    button:setBright(on)
    button:setTouchEnabled(on)
end

local function showServer()
    local server = servers[index]
    if not server then
        setLabel('login_server_name_tx', text('E_STR_LOGIN_WAIT_LIST'))
        setLabel('login_server_state_tx', '')
        return
    end
    setLabel('login_server_name_tx', string.format('%d  %s', server.serverID, server.serverName))
    local state = child('login_server_state_tx')
    if state then
        state:setText(getLocalStringValue('E_STR_SERVER_STATE_' .. server.status))
        state:setColor(STATE_COLOURS[server.status] or STATE_COLOURS[1])
    end
end

local function step(by)
    if #servers < 2 then return end
    index = (index - 1 + by) % #servers + 1
    showServer()
    if handlers.pick then handlers.pick(servers[index]) end
end

-- Shows the screen (again after a reset: the server list is still known). `on` holds the
-- screen's callbacks: enter(server), pick(server), notice().
function LoginPanel.show(on)
    handlers = on or {}
    LoginPanel.hide()
    holder = SceneObjEx:createObj('panel/login_panel.json', NAME, false, false, true)
    LoginPanelHolder = holder  -- kept across a restart of the scripts
    panel = holder:getPanelObj()
    CUIManager:GetInstance():ShowObject(holder, 0, 0)
    panel:registerScriptTapHandler('login_server_prev_btn', function() step(-1) end)
    panel:registerScriptTapHandler('login_server_next_btn', function() step(1) end)
    panel:registerScriptTapHandler('login_notice_btn', function()
        if handlers.notice then handlers.notice() end
    end)
    panel:registerScriptTapHandler('login_enter_btn', function()
        if servers[index] and handlers.enter then handlers.enter(servers[index]) end
    end)
    for _, name in ipairs({'login_server_prev_btn', 'login_server_next_btn', 'login_enter_btn'}) do
        local button = child(name)
        if button then button:setPressedActionEnabled(true, 1.08) end
    end
    setLabel('login_account_tx', text('E_STR_LOGIN_SIGNING_IN'))
    setLabel('login_status_tx', '')
    showServer()
    setEnterEnabled(#servers > 0)
end

function LoginPanel.hide()
    local shown = holder or LoginPanelHolder
    if shown and CUIManager:GetInstance():IsPanelPresent(NAME) then
        CUIManager:GetInstance():HideObject(shown, 0)
    end
    holder, panel, LoginPanelHolder = nil, nil, nil
end

-- The server list arrived: `list` sorted by id, `chosen` the index to show first.
function LoginPanel.setServers(list, chosen)
    servers = list
    index = chosen
    showServer()
end

function LoginPanel.setAccount(name)
    setLabel('login_account_tx', text('E_STR_LOGIN_ACCOUNT', name))
end

function LoginPanel.setStatus(key, ...)
    setLabel('login_status_tx', key and text(key, ...) or '')
end

function LoginPanel.setEnterEnabled(on)
    setEnterEnabled(on)
end

-- The resource update: its text in the status line and a loading bar under the login frame,
-- made when first needed. `percent` nil takes the bar away.
local update

function LoginPanel.showUpdate(percent, key, ...)
    local root = child('login_root') or (panel and panel:GetRawPanel())
    if percent == nil then
        if update and root then root:removeChild(update.box, true) end
        update = nil
        return
    end
    if not root then return end
    if not update then
        local box = kv.ui.Widget:create()
        box:setPosition(kv.Vec2(568, 22))
        local back = kv.ui.ImageView:create()
        back:loadTexture('uires/ui_3rd/common/image/bar_bg.png')
        back:setScale9Enabled(true)
        back:setSize(kv.Size(500, 14))
        box:addChild(back)
        local bar = kv.ui.LoadingBar:create()
        bar:loadTexture('uires/ui_3rd/common/image/bar_blue.png')
        bar:setScale9Enabled(true)
        bar:setSize(kv.Size(496, 10))
        box:addChild(bar)
        root:addChild(box, 10)
        update = { box = box, bar = bar }
    end
    update.bar:setPercent(percent)
    LoginPanel.setStatus(key, ...)
end

function LoginPanel.setVersion(version)
    setLabel('login_version_tx', version)
end

return LoginPanel
