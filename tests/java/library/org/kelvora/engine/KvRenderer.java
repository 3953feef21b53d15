package org.kelvora.engine;

// The engine's renderer as the library sees it: its one native call once it has a surface.
public final class KvRenderer {
    private KvRenderer() {}

    public static native void nativeInit(int width, int height);
}
