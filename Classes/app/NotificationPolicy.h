#pragma once

// When the notification scripts' reminders are due: times in seconds on the server clock,
// 0 meaning that nothing is due.
class NotificationPolicy {
public:
    static int getNextGoldReachedMaxTime() { return 0; }
    // The farm timer plus the whole hours the player's level needs to fill the granary
    // (capacity over food per hour, level table); 0 without a level or a food rate.
    static int getNextFoodReachedMaxTime();
    static int getBusinessMaxTime() { return 0; }
    // The latest end time of the hero-training slots in use; 0 without any.
    static int getLongestTrainingCooldownTime();
    // The next free paid-tavern draw when it lies ahead; 0 otherwise.
    static int getFreeSolicitTime();
};
