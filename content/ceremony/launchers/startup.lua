-- The start-up script of the sample pack. The native launch runs it once
-- ("require 'ceremony/launchers/startup'") after the script host, the game's bindings, the
-- native modules and the search paths are ready, and before the logo scene.

print('startup: script running')

-- Typed calls from native code use this as their message handler: what it returns is what the
-- host logs, once, as "[LUA ERROR] ...". It logs nothing itself (that would log every error twice).
function __G__TRACKBACK__(msg)
    return debug.traceback(tostring(msg), 2)
end

-- The module "mcore" reads any packaged or downloaded file as bytes.
local font = mcore.readDataChunk('font/main.ttf', 'rb')
MsgPrinter:show(string.format('startup: font/main.ttf has %d bytes', #font))

-- What native code asks on every answer, and the login screens' hooks.
require('ceremony/helper/game_api')
require('ceremony/data/player_guide_data')
require('ceremony/login/login_mgr')

-- Called by the resource update and the one-key reset to start over without a new state:
-- the pack's modules load again (an update may have replaced them), then the login screen
-- picks up where it was.
function redo_startup()
    print('startup: redo')
    for name in pairs(package.loaded) do
        if name:find('^ceremony/') and name ~= 'ceremony/launchers/startup' then
            package.loaded[name] = nil
        end
    end
    require('ceremony/helper/game_api')
    require('ceremony/data/player_guide_data')
    require('ceremony/login/login_mgr')
    if loginMgr_afterRestart then loginMgr_afterRestart() end
end
