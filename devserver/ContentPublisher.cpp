/*
 * Gathers named bodies in memory and writes them out as a folder where each body is stored under
 * its MD5 and a text table ties names to hashes. addFile() and addFolder() fill one list in which
 * a name occurs once; addRawLine() fills a second that bypasses the name check. publish() changes
 * neither list, so it can be called again for another folder or version.
 */
#include "devserver/ContentPublisher.h"

#include <algorithm>
#include <filesystem>

#include "devserver/LogText.h"
#include "engine/crypto/Md5.h"
#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace kvdev {

namespace {

bool writeFile(const std::string& path, const std::string& body) {
    return kv::FileSystem::writeFileAtomic(path, body.data(), body.size());
}

}  // namespace

// Checks the name one slash-separated segment at a time; "a//b" and "a/" both fail on an empty
// segment.
bool isPublishableName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        std::string segment =
            name.substr(start, slash == std::string::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            // A tab or line break in a name would split its row of the hash table. The cast keeps
            // UTF-8 bytes, negative where char is signed, from counting as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == '\t') return false;
        }
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

bool ContentPublisher::addFile(const std::string& name, const std::string& body) {
    if (!isPublishableName(name)) {
        kv::log("devserver: content name left out: %s", logText(name).c_str());
        return false;
    }
    auto same =
        std::find_if(files_.begin(), files_.end(), [&](const File& f) { return f.name == name; });
    // Replacing in place keeps names unique, so the table never gets two rows from this list for
    // one name.
    if (same != files_.end()) {
        same->body = body;
    } else {
        files_.push_back({name, body});
    }
    return true;
}

bool ContentPublisher::addFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        kv::log("devserver: no content folder %s", logText(dir, 200).c_str());
        return false;
    }
    // The error_code overloads report instead of throwing. An error ends the walk and makes the
    // result false, but files added before it stay in the list.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        // symlink_status() looks at the link itself, so a link to a regular file is skipped too.
        if (!fs::is_regular_file(it->symlink_status(sec))) continue;
        auto bytes = kv::FileSystem::readFile(it->path().string());
        if (!bytes) continue;
        addFile(it->path().lexically_relative(dir).generic_string(),
                std::string(bytes->begin(), bytes->end()));
    }
    return !ec;
}

void ContentPublisher::addRawLine(const std::string& line, const std::string& bodyHash,
                                  const std::string& body) {
    raw_.push_back({line, bodyHash, body});
}

bool ContentPublisher::publish(const std::string& folder, const PublishOptions& options,
                               PublishedContent* out) const {
    std::vector<const File*> sorted;
    for (const File& f : files_) sorted.push_back(&f);
    // Sorting makes the table text, and with it the version hash, independent of the order in
    // which files were added.
    std::sort(sorted.begin(), sorted.end(),
              [](const File* a, const File* b) { return a->name < b->name; });

    // Folder "out" with date version 1 gives "out/resfolder/1".
    std::string root = folder;
    if (!root.empty() && root.back() != '/') root += '/';
    root += "resfolder/" + std::to_string(options.dateVersion);
    if (!kv::FileSystem::createDirectories(root + "/res") ||
        !kv::FileSystem::createDirectories(root + "/hashv")) {
        kv::log("devserver: cannot create %s", logText(root, 200).c_str());
        return false;
    }
    std::string table;
    bool ok = true;
    const std::string resDir = root + "/res/";
    for (const File* f : sorted) {
        std::string hash = kv::md5Hex(f->body);
        table.append(f->name).append("\t").append(hash).append("\t");
        table.append(std::to_string(f->body.size())).append("\n");
        // The write stands before "&& ok" so that one failure does not skip the remaining files.
        // Equal bodies share a hash and so end up as one stored file.
        ok = writeFile(resDir + hash, f->body) && ok;
    }
    for (const Raw& r : raw_) {
        table += r.line + "\n";
        // A slash or ".." would lead out of the res folder, so such a body is not stored, though
        // its line is already in the table. The hash is not compared with the body.
        if (!r.hash.empty() && r.hash.find('/') == std::string::npos && r.hash != "..")
            ok = writeFile(resDir + r.hash, r.body) && ok;
    }
    // Covers the exact table text, raw lines included, so any changed byte there also changes the
    // default version name.
    std::string versionHash = kv::md5Hex(table);
    std::string version =
        options.version.empty() ? "v" + versionHash.substr(0, 8) : options.version;
    // The version becomes a file name, hence the narrow character set without a slash. A refusal
    // leaves the bodies already written but does not touch versionhash.txt.
    bool plainVersion = version != "." && version != ".." &&
                        version.find_first_not_of(
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP"
                            "QRSTUVWXYZ0123456789._-") == std::string::npos;
    if (!plainVersion) {
        kv::log("devserver: version name refused: %s", logText(version).c_str());
        return false;
    }
    ok = writeFile(root + "/hashv/" + version + ".txt", table) && ok;
    // Comes after the bodies and the table, so when no write fails, a reader who sees the new hash
    // finds everything it refers to.
    ok = writeFile(root + "/versionhash.txt", versionHash) && ok;
    if (!ok) return false;
    // Filled only on full success; callers may pass null.
    if (out) {
        out->folder = folder;
        out->version = version;
        out->dateVersion = options.dateVersion;
        out->hashTable = table;
        out->versionHash = versionHash;
        out->baseVersion = options.baseVersion;
    }
    kv::log("devserver: published %zu files as version %s", sorted.size(),
            logText(version).c_str());
    return true;
}

}  // namespace kvdev
