-- Local notifications of the sample pack, registered when the activity asks
-- ("require 'ceremony/helper/notifications' ; registerAllNotifications()").

local helper = CNotificationHelper.sharedHelper()

function registerAllNotifications()
    local food = NotificationPolicy.getNextFoodReachedMaxTime()
    if food > 0 then
        helper:registerNotification(1, getLocalStringValue('E_STR_NOTIFY_FOOD_TITLE'),
                                    getLocalStringValue('E_STR_NOTIFY_FOOD'), food)
    end
    local training = NotificationPolicy.getLongestTrainingCooldownTime()
    if training > 0 then
        helper:registerNotification(2, getLocalStringValue('E_STR_NOTIFY_TRAIN_TITLE'),
                                    getLocalStringValue('E_STR_NOTIFY_TRAIN'), training)
    end
    local solicit = NotificationPolicy.getFreeSolicitTime()
    if solicit > 0 then
        helper:registerNotification(3, getLocalStringValue('E_STR_NOTIFY_TAVERN_TITLE'),
                                    getLocalStringValue('E_STR_NOTIFY_TAVERN'), solicit)
    end
end

return true
