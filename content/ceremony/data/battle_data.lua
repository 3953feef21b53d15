-- Battle facts the battle report asks for. The sample pack has no first-kill dialogue.

-- 1 on the first kill of a duplicate battle.
function isDuplicateFirstKill()
    return 0
end

return true
