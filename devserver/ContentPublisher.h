#pragma once

#include <string>
#include <vector>

namespace kvdev {

// A published content folder, laid out as the client's updater reads it:
//
//   <folder>/resfolder/<dateVersion>/versionhash.txt      MD5 of the hash table text
//   <folder>/resfolder/<dateVersion>/hashv/<version>.txt  "name TAB md5 TAB size" lines
//   <folder>/resfolder/<dateVersion>/res/<md5>            each body, stored by its hash
struct PublishedContent {
    std::string folder;
    std::string version;
    int dateVersion = 1;
    std::string hashTable;
    std::string versionHash;
    std::string baseVersion = "1.0.00";
};

struct PublishOptions {
    std::string version;  // empty: "v" and the first 8 digits of the hash table's MD5
    int dateVersion = 1;
    std::string baseVersion = "1.0.00";
};

// Collects files and publishes them as one content version.
class ContentPublisher {
public:
    // A file of the content; names that the client would refuse (absolute, "..", empty
    // segments, backslashes) are left out with a log line. A later file of the same name
    // replaces the earlier one.
    bool addFile(const std::string& name, const std::string& body);
    // Every regular file below `dir` (links are not followed), named by its relative path.
    bool addFolder(const std::string& dir);
    // A line copied into the hash table as it is, after the files' lines (tests: hostile or
    // malformed tables), with an optional body stored under `bodyHash`.
    void addRawLine(const std::string& line, const std::string& bodyHash = "",
                    const std::string& body = "");

    size_t fileCount() const { return files_.size(); }
    // Writes the layout above into `folder` (created; files of earlier versions stay).
    bool publish(const std::string& folder, const PublishOptions& options,
                 PublishedContent* out) const;

private:
    struct File {
        std::string name;
        std::string body;
    };
    struct Raw {
        std::string line;
        std::string hash;
        std::string body;
    };
    std::vector<File> files_;
    std::vector<Raw> raw_;
};

// Whether the client would accept `name` as a content path.
bool isPublishableName(const std::string& name);

}  // namespace kvdev
