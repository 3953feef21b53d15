// Seals script files for packaging: the signature followed by the XXTEA-encrypted source, the
// form the script host decrypts when it loads them.
//
//   kv_script_encrypt [--deploy deploy.ini] <input> <output>
//
// <input> is a file or a folder (every *.lua below it is sealed into the same place under
// <output>). Key and signature come from the deployment settings: the build's defaults, replaced
// by the given override file. Files that are already sealed are copied unchanged.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/config/DeploySettings.h"
#include "engine/files/FileSystem.h"
#include "engine/script/ScriptCipher.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: kv_script_encrypt [--deploy deploy.ini] <input> <output>\n");
    return 2;
}

bool sealFile(const fs::path& in, const fs::path& out, const std::string& key,
              const std::string& signature) {
    auto data = kv::FileSystem::readFile(in.string());
    if (!data) {
        std::fprintf(stderr, "cannot read %s\n", in.c_str());
        return false;
    }
    std::vector<uint8_t> sealed = kv::isSealed(data->data(), data->size(), signature)
                                      ? *data
                                      : kv::sealScript(data->data(), data->size(), key, signature);
    std::error_code ec;
    if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
    if (!kv::FileSystem::writeFileAtomic(out.string(), sealed.data(), sealed.size())) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    kv::DeploySettings& deploy = kv::DeploySettings::instance();
    if (args.size() >= 2 && args[0] == "--deploy") {
        if (!deploy.loadOverrideFile(args[1])) {
            std::fprintf(stderr, "cannot read %s\n", args[1].c_str());
            return 1;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return usage();
    const std::string key = deploy.scriptKey();
    const std::string signature = deploy.scriptSignature();
    if (signature.empty()) {
        std::fprintf(stderr, "the deployment settings have no script signature\n");
        return 1;
    }

    const fs::path input(args[0]), output(args[1]);
    std::error_code ec;
    if (!fs::is_directory(input, ec)) return sealFile(input, output, key, signature) ? 0 : 1;

    size_t count = 0;
    bool ok = true;
    for (auto it = fs::recursive_directory_iterator(input, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".lua") continue;
        fs::path rel = fs::relative(it->path(), input, ec);
        ok = sealFile(it->path(), output / rel, key, signature) && ok;
        ++count;
    }
    if (ec) {
        std::fprintf(stderr, "cannot walk %s: %s\n", input.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("sealed %zu scripts\n", count);
    return ok ? 0 : 1;
}
