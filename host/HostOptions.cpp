#include "host/HostOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kvhost {

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: kelvora-host [--size WxH] [--writable DIR] [--frames N] [--dt SECONDS]\n"
                 "                    [--content DIR]... [--devserver] [--until TEXT]\n"
                 "                    [--timeout SECONDS]\n"
                 "  --devserver  run the development game server in-process on a free loopback\n"
                 "               port, with a development session, and send requests there\n"
                 "  --until TEXT play frames (with --dt) until a log line holds TEXT; status 3\n"
                 "               when --timeout seconds (default 30) pass first\n"
                 "%s%s",
                 kDisplayUsage, kTriggerUsage);
}

// Resource roots and the writable directory become absolute: a path the file search resolved
// once is resolved again by some readers, which a relative root would miss.
std::string absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) return path;
    std::string text = full.lexically_normal().string();
    if (!path.empty() && path.back() == '/' && (text.empty() || text.back() != '/')) text += '/';
    return text;
}

bool parseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

std::string defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kelvora/";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/kelvora/";
    return "/tmp/kelvora/";
}

bool parseHostOptions(int argc, char** argv, HostOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&]() {
            if (!value) std::fprintf(stderr, "kelvora-host: %s needs a value\n", arg);
            return value != nullptr;
        };
        if (!std::strcmp(arg, "--size")) {
            if (!needValue() || !parseSize(value, out.width, out.height)) {
                std::fprintf(stderr, "kelvora-host: --size wants WxH\n");
                return false;
            }
            ++i;
        } else if (!std::strcmp(arg, "--writable")) {
            if (!needValue()) return false;
            out.writableDir = value;
            ++i;
        } else if (!std::strcmp(arg, "--frames")) {
            if (!needValue()) return false;
            out.frames = std::atoi(value);
            ++i;
        } else if (!std::strcmp(arg, "--dt")) {
            if (!needValue()) return false;
            out.dt = std::atof(value);
            if (out.dt <= 0) {
                std::fprintf(stderr, "kelvora-host: --dt must be positive\n");
                return false;
            }
            ++i;
        } else if (!std::strcmp(arg, "--content")) {
            if (!needValue()) return false;
            out.contentRoots.push_back(value);
            ++i;
        } else if (!std::strcmp(arg, "--devserver")) {
            out.devServer = true;
        } else if (!std::strcmp(arg, "--until")) {
            if (!needValue()) return false;
            out.untilText = value;
            ++i;
        } else if (!std::strcmp(arg, "--timeout")) {
            if (!needValue()) return false;
            out.timeoutSeconds = std::atof(value);
            if (out.timeoutSeconds <= 0) {
                std::fprintf(stderr, "kelvora-host: --timeout must be positive\n");
                return false;
            }
            ++i;
        } else if (int used = parseDisplayOption(argc, argv, i, out.display); used != 0) {
            if (used < 0) return false;
            i += used - 1;
        } else if (int taken = parseTriggerOption(argc, argv, i, out.triggers); taken != 0) {
            if (taken < 0) return false;
            i += taken - 1;
        } else if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "kelvora-host: unknown option %s\n", arg);
            usage();
            return false;
        }
    }
    if (out.writableDir.empty()) out.writableDir = defaultWritableDir();
    out.writableDir = absolute(out.writableDir);
    for (std::string& root : out.contentRoots) root = absolute(root);
    return true;
}

}  // namespace kvhost
