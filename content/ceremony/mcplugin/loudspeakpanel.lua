-- The loudspeaker line and the chat bar of the main city: the sample pack has no chat, so both
-- stay empty.
ChatMainPanel = ChatMainPanel or {}
function ChatMainPanel:show() end
function ChatMainPanel_updateCloseBtnVis() end
function createLoudSpeakPanel(cityImg) end
return true
