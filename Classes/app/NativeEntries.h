#pragma once

// What the Java activity's native methods do, as plain functions (the JNI glue in jni/ converts
// the Java arguments and calls these). Main thread only.

// The SDK login result; the SDK bridge completes the login.
void setInfo(const char* uid, const char* token, const char* channel);
// Keeps the device id in the user settings under "deviceSingleId".
void setDeviceId(const char* id);
// A payment went through: poll the server for the new cash.
void paySuccess();
// Lets the scripts register their local notifications.
void sendNotification();
// Leaves the logo scene now if it is still showing.
void quitPreLoginScene();
