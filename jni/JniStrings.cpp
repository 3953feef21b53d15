/*
 * Copies the Java string's UTF-16 units, counted by length rather than up to a terminator, so the
 * characters can be released before the conversion runs.
 */
#include "jni/JniStrings.h"

#include "engine/platform/java/JavaText.h"

std::optional<std::string> javaStringArg(JNIEnv* env, jstring text) {
    if (!env || !text) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return std::string();
    std::u16string utf16(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return kv::utf16ToUtf8(utf16);
}
