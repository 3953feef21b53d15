# ndk-build description of libkelvora, the library the activity com.tarvik.vexa.kelvora loads.
# It is not built on the desktop. The CMake target in jni/CMakeLists.txt is the same library for
# the NDK's CMake toolchain (-DCMAKE_TOOLCHAIN_FILE=$NDK/build/cmake/android.toolchain.cmake),
# which is the simpler way; this file is for projects that still drive ndk-build.
#
# The third-party libraries (LuaJIT, tolua++, lua-cjson, libcurl, OpenSSL, zlib, pugixml)
# come as prebuilt static modules of the Android dependency tree, imported by name below;
# that tree is not part of this repository. The tolua++ sources generated from the .pkg files
# must be generated first (the CMake build does it; copy build/generated/tolua/*/*.cpp here).
LOCAL_PATH := $(call my-dir)
ROOT := $(LOCAL_PATH)/..

include $(CLEAR_VARS)
LOCAL_MODULE := kelvora
LOCAL_SRC_FILES := \
    $(wildcard $(LOCAL_PATH)/*.cpp) \
    $(shell find $(ROOT)/engine $(ROOT)/Classes -name '*.cpp') \
    $(wildcard $(LOCAL_PATH)/generated/*.cpp)
LOCAL_C_INCLUDES := $(ROOT) $(ROOT)/Classes
LOCAL_CPPFLAGS := -DKV_HAVE_JNI=1
LOCAL_LDLIBS := -llog -landroid
LOCAL_STATIC_LIBRARIES := luajit_static tolua_static cjson_static curl_static ssl_static \
                          crypto_static pugixml_static
LOCAL_EXPORT_LDLIBS := -lz
include $(BUILD_SHARED_LIBRARY)

$(call import-module,android-deps/prebuilt)
