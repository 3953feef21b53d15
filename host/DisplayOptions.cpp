/*
 * Registers the display options with CLI11 and checks their values while the command line is
 * parsed. The callbacks write straight into the caller's DisplayOptions, which must therefore
 * outlive the parse. A bad value is thrown as a ValidationError, which leaves the reporting to
 * whoever runs the parser.
 */
#include "host/DisplayOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>

namespace kvhost {

namespace {

bool parseSeconds(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    // The whole text must be a number: "1.5" passes, while "", "1.5s", "inf", "nan" and "-1" do
    // not. `out` is left alone on failure.
    if (end == begin || *end || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

void addDisplayOptions(CLI::App& app, DisplayOptions& out) {
    app.add_option_function<std::string>(
           "--screenshot-at",
           [&out](const std::string& v) {
               size_t colon = v.find(':');
               ScreenshotAt shot;
               if (colon == std::string::npos || !parseSeconds(v.substr(0, colon), shot.seconds) ||
                   colon + 1 == v.size())
                   throw CLI::ValidationError("--screenshot-at wants SECONDS:FILE");
               // Only the first colon separates, so "2.5:a:b.png" means the file "a:b.png" at 2.5
               // s. Each use of the option adds one entry.
               shot.file = v.substr(colon + 1);
               out.screenshotsAt.push_back(shot);
           },
           "write the frame at that game time as PNG (repeatable);\n"
           "without --frames the run ends after the last one")
        ->type_name("SECONDS:FILE")
        ->trigger_on_parse();
    app.add_option_function<std::vector<std::string>>(
           "--screenshot-every",
           [&out](const std::vector<std::string>& v) {
               double every = 0;
               if (v.size() != 2 || !parseSeconds(v[0], every) || every <= 0 || v[1].empty())
                   throw CLI::ValidationError("--screenshot-every wants SECONDS (> 0) DIR");
               out.screenshotEvery = every;
               out.screenshotDir = v[1];
           },
           "write a frame every SECONDS of game time into DIR")
        ->type_name("SECONDS DIR")
        ->expected(2)
        ->trigger_on_parse();
    app.add_flag("--window", out.window,
                 "show the game in a desktop window (headless when there\n"
                 "is no display)");
}

}  // namespace kvhost
