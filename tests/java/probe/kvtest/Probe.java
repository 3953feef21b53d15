package kvtest;

// Stands in for the game's activity: records what native code calls, in order.
public class Probe {
    private static final StringBuilder LOG = new StringBuilder();
    private static final Probe INSTANCE = new Probe();

    public static Probe getInstance() { return INSTANCE; }
    public static Probe getNobody() { return null; }

    public static String takeLog() {
        String s = LOG.toString();
        LOG.setLength(0);
        return s;
    }

    public static void note(String text, int n, boolean flag) {
        LOG.append("note(").append(text).append(',').append(n).append(',').append(flag).append(')');
    }
    public static String echo(String s) { return s == null ? "<null>" : s; }
    public static int length(String s) { return s.length(); }
    public static int add(int a, int b) { return a + b; }
    public static boolean isEven(int n) { return n % 2 == 0; }
    public static void fail() { throw new IllegalStateException("probe failure"); }

    public void SDKLogin() { LOG.append("SDKLogin()"); }

    public void sendNotification(int id, int utcTime, String title, String content) {
        LOG.append("sendNotification(").append(id).append(',').append(utcTime).append(',')
            .append(title).append(',').append(content).append(')');
    }

    public void updatePlayerInfo(int serverId, String serverName, String playerName, String uid,
                                 int level, int vip, int cash, String legionName, String created,
                                 boolean first, int force, int legionId, int legionUid,
                                 String legionRole) {
        LOG.append("updatePlayerInfo(").append(serverId).append(',').append(serverName)
            .append(',').append(playerName).append(',').append(uid).append(',').append(level)
            .append(',').append(vip).append(',').append(cash).append(',').append(legionName)
            .append(',').append(created).append(',').append(first).append(',').append(force)
            .append(',').append(legionId).append(',').append(legionUid).append(',')
            .append(legionRole).append(')');
    }

    public String name() { return "probe"; }
}
