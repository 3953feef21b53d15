#pragma once

#include <string>

// What the login tells the server about the device: the OS and its version ("android 13" on
// a phone, the kernel's name and release on a desktop) and the device model ("android Pixel 7";
// "desktop x86_64").
std::string deviceSystemText();
std::string deviceModelText();
