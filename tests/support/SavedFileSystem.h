#pragma once

#include <string>
#include <vector>

#include "engine/files/FileSystem.h"

namespace kvtest {

// The file system's search paths and writable directory as they were when this was made, put
// back by restore() and when it goes: a test may point them anywhere.
class SavedFileSystem {
public:
    SavedFileSystem() : paths_(fs().searchPaths()), writable_(fs().writableDir()) {}
    ~SavedFileSystem() { restore(); }
    SavedFileSystem(const SavedFileSystem&) = delete;
    SavedFileSystem& operator=(const SavedFileSystem&) = delete;

    void restore() {
        fs().setSearchPaths(paths_);
        fs().setWritableDir(writable_);
    }

private:
    static kv::FileSystem& fs() { return kv::FileSystem::instance(); }

    std::vector<std::string> paths_;
    std::string writable_;
};

}  // namespace kvtest
