#include "Classes/app/base/FileUtil.h"

#include <lua.hpp>

#include "engine/files/FileSystem.h"

bool CFileUtil::copyFile(const std::string& source, const std::string& destination) {
    if (destination.empty() || kv::FileSystem::fileExists(destination)) return false;
    // A resolved path (which is relative when a search root is) first, then a search name.
    auto bytes = kv::FileSystem::readFile(source);
    if (!bytes && !source.empty()) bytes = kv::FileSystem::instance().readBytes(source);
    if (!bytes) return false;
    const size_t slash = destination.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        kv::FileSystem::createDirectories(destination.substr(0, slash));
    return kv::FileSystem::writeFileAtomic(destination, bytes->data(), bytes->size());
}

std::string CFileUtil::GetFileByName(const std::string& name) {
    auto text = kv::FileSystem::instance().readText(name);
    return text ? *text : std::string();
}

int CFileUtil::GetFileData(lua_State* L, const std::string& name) {
    // Pushed with its length: the binding's text push would stop at the first zero byte.
    const auto bytes = kv::FileSystem::instance().readBytes(name);
    if (bytes && !bytes->empty()) {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
    } else {
        lua_pushliteral(L, "");
    }
    return lua_gettop(L);
}
