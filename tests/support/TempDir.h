#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/FileSystem.h"

namespace kvtest {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& rel) const { return path_ + rel; }

    // Writes `text` to `rel`, creating its folders.
    std::string write(const std::string& rel, const std::string& text) const {
        std::string full = file(rel);
        kv::FileSystem::createDirectories(std::filesystem::path(full).parent_path().string());
        FILE* f = std::fopen(full.c_str(), "wb");
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return full;
    }

private:
    std::string path_;
};

}  // namespace kvtest
