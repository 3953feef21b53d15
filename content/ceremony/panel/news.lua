-- The scripts' news panel and the news launcher. The sample pack has no news panel of its own:
-- it shows the news as prompts, from the raw entries the native side keeps.
local cjson = require('cjson')

NewsManager = NewsManager or {}

-- The raw feed entries of every answer so far ({"newsforlua": [...]}), newest last.
function NewsManager:entries()
    local data = CNewsMgr:GetInst():GetNewsData()
    if not data then return {} end
    local ok, value = pcall(cjson.decode, data:getNewsJsonData())
    return ok and value.newsforlua or {}
end

function NewsManager:launchNews()
    MsgPrinter:show('news: ' .. #self:entries() .. ' entries')
end

-- tag: 0 all, 1 mine, 2 rank, 3 prison, 4 fragment.
function genNewsPanel(tag)
    local kinds = {[1] = 'mine', [2] = 'rank', [3] = 'prison', [4] = 'fragment'}
    local shown = 0
    for _, entry in ipairs(NewsManager:entries()) do
        if not kinds[tag] or entry.type == kinds[tag] then shown = shown + 1 end
    end
    MsgPrinter:show('news panel ' .. tag .. ': ' .. shown .. ' entries')
end

return true
