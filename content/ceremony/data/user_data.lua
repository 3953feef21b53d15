-- The player's progress as the battle report asks for it (one-ride and protect battles). The
-- sample pack keeps no such progress.

-- The one-ride progress (JSON text).
function getUserDataOneRideAPI()
    return '{}'
end

-- 1 while the first protect battle is still to come.
function isUserDataProtectFirstAPI()
    return 0
end

return true
