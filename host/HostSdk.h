#pragma once

namespace kvhost {

// The platform SDK of the desktop: when the game opens the SDK's login ("SDKLogin" on the
// recording Java bridge), the next frame brings the result for the development account, as the
// activity's nativeSetInfo would. Does nothing when a real Java bridge is installed.
void installDevelopmentSdk();

constexpr const char* kDevSdkUser = "dev-player";
constexpr const char* kDevSdkToken = "dev-token";
constexpr const char* kDevSdkChannel = "DevChannel";

}  // namespace kvhost
