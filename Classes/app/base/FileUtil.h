#pragma once

#include <string>

struct lua_State;

class CFileUtil {
public:
    // Copies the file at `source` (a path, or a name for the file search) to the real path
    // `destination`, creating its folders. Nothing happens when the destination already exists.
    // The copy goes through a temporary file and a rename, so an interrupted copy never stands
    // as the destination. False when nothing was copied (no error is reported: a missing source
    // is normal on a build without it).
    static bool copyFile(const std::string& source, const std::string& destination);
    // The whole content of the file the file search finds for `name` ("" when there is none).
    static std::string GetFileByName(const std::string& name);
    // For scripts: pushes the whole file as a string with every byte ("" when there is none)
    // and returns its stack index.
    static int GetFileData(lua_State* L, const std::string& name);
};
