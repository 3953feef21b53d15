package kvtest;

import com.tarvik.vexa.kelvora;
import org.kelvora.engine.KvRenderer;

// The shipping library in a JVM, driven as the activity drives it: load, start, the SDK's login
// answer, then an orderly exit. Each step prints a line; the check reads them with the library's
// own log.
public final class ShippingRun {
    private ShippingRun() {}

    public static void main(String[] args) {
        System.loadLibrary("kelvora");
        System.out.println("shipping: loaded");
        KvRenderer.nativeInit(1136, 640);
        KvRenderer.nativeInit(800, 480);  // a later init does nothing
        System.out.println("shipping: started");
        kelvora.setDeviceId("dev-shipping");
        kelvora.closeScene();
        kelvora.setInfo(null, null, null);  // nothing at all
        kelvora.setInfo("u-shipping", "t-shipping", "ShipChannel");
        System.out.println("shipping: calls into Java [" + kelvora.takeLog() + "]");
        System.out.println("shipping: shutting down");
        System.exit(0);
    }
}
