-- The start-up script of the sample pack. The native launch runs it once
-- ("require 'ceremony/launchers/startup'") after the script host, the game's bindings, the
-- native modules and the search paths are ready, and before the logo scene.

print('startup: script running')

-- Native code reports script errors through this handler (typed calls use it as their message
-- handler); the host logs the traceback as well.
function __G__TRACKBACK__(msg)
    MsgPrinter:show('script error: ' .. tostring(msg))
    return msg
end

-- The module "mcore" reads any packaged or downloaded file as bytes.
local font = mcore.readDataChunk('font/main.ttf', 'rb')
MsgPrinter:show(string.format('startup: font/main.ttf has %d bytes', #font))

-- What native code asks on every answer, and the login screens' hooks.
require('ceremony/helper/game_api')
require('ceremony/data/player_guide_data')
require('ceremony/login/login_mgr')

-- Called by the resource update and the one-key reset to start over without a new state.
function redo_startup()
    print('startup: redo')
end
