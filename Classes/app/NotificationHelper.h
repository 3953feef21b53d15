#pragma once

#include <string>

// Local notifications through the Java activity ("sendNotification"). The notification
// scripts register theirs when asked (getNotificationFromLua). Main thread only.
class CNotificationHelper {
public:
    static CNotificationHelper* sharedHelper();

    // Logs the three values and hands the notification to Java.
    void registerNotification(int id, const std::string& title, const std::string& content,
                              int utcTime);
    // The Java side keeps no list to cancel.
    void cancelAllNotifications() {}
    // Runs the notification scripts' registration.
    void getNotificationFromLua();

    static constexpr const char* kRegisterSnippet =
        "require 'ceremony/helper/notifications' ; registerAllNotifications()";

private:
    CNotificationHelper() = default;
};
