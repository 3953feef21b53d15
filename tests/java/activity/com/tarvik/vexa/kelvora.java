package com.tarvik.vexa;

// The game's activity as the native library sees it: the native methods it calls into the
// library and the methods the library calls back, which record their arguments in order.
public class kelvora {
    private static final StringBuilder LOG = new StringBuilder();
    private static final kelvora INSTANCE = new kelvora();

    public static kelvora getInstance() { return INSTANCE; }

    public static String takeLog() {
        String s = LOG.toString();
        LOG.setLength(0);
        return s;
    }

    // Native methods of the library.
    public native void nativeCloseScene();
    public native void nativeSendNotification();
    public native void nativeSetDeviceId(String id);
    public native void nativeSetInfo(String uid, String token, String channel);
    public native void nativePaySuccess();

    // The test drives the native methods from Java, as the activity would.
    public static void closeScene() { INSTANCE.nativeCloseScene(); }
    public static void sendNotificationNow() { INSTANCE.nativeSendNotification(); }
    public static void setDeviceId(String id) { INSTANCE.nativeSetDeviceId(id); }
    public static void setInfo(String uid, String token, String channel) {
        INSTANCE.nativeSetInfo(uid, token, channel);
    }
    public static void paySuccess() { INSTANCE.nativePaySuccess(); }

    // Methods the library calls.
    public void SDKLogin() { LOG.append("SDKLogin()"); }

    public void updatePlayerInfo(int serverId, String serverName, String playerName, String uid,
                                 int level, int vip, int cash, String legionName, String created,
                                 boolean first, int fightForce, int legionId, int legionUid,
                                 String legionRole) {
        LOG.append("updatePlayerInfo(").append(serverId).append(',').append(serverName)
            .append(',').append(playerName).append(',').append(uid).append(',').append(level)
            .append(',').append(vip).append(',').append(cash).append(',').append(legionName)
            .append(',').append(created).append(',').append(first).append(',')
            .append(fightForce).append(',').append(legionId).append(',').append(legionUid)
            .append(',').append(legionRole).append(')');
    }

    public void SdkPay(int serverId, String serverName, String playerName, String uid, int level,
                       int vip, int cash, String legionName, String orderId, String text1, int a,
                       int b, String text2) {
        LOG.append("SdkPay(").append(serverId).append(',').append(serverName).append(',')
            .append(playerName).append(',').append(uid).append(',').append(level).append(',')
            .append(vip).append(',').append(cash).append(',').append(legionName).append(',')
            .append(orderId).append(',').append(text1).append(',').append(a).append(',')
            .append(b).append(',').append(text2).append(')');
    }

    public void sendNotification(int id, int utcTime, String title, String content) {
        LOG.append("sendNotification(").append(id).append(',').append(utcTime).append(',')
            .append(title).append(',').append(content).append(')');
    }
}
