-- Prompts for the server's refusals. Native code requires this module when an answer's "code"
-- is not 0 and calls ErrorMsgPromptAPI(code, desc) with the answer's "desc" text (nil when it
-- has none). The player sees the server's own text, else the local text of the code
-- ("E_STR_SERVER_CODE_<code>"), else the general one with the code.

local function localText(key)
    local text = getLocalStringValue(key)
    if text ~= key then return text end
end

function ErrorMsgPromptAPI(code, desc)
    local text = desc
    if text == nil or text == '' then
        text = localText('E_STR_SERVER_CODE_' .. code) or
               string.format(getLocalStringValue('E_STR_SERVER_CODE'), code)
    end
    popGamePrompt(text)
    MsgPrinter:show(string.format('server code %d: %s', code, text))
end

return true
