/*
 * Binds each command line option to a field of the caller's struct, so a field whose option is
 * absent keeps the value it came in with. CLI11 converts and range-checks the values while
 * parsing, and the one rule that spans two options is tested afterwards.
 */
#include "devserver/DevServerOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

namespace kvdev {

bool parseDevServerOptions(int argc, char** argv, DevServerOptions& out) {
    CLI::App app("The development game server on loopback.", "kelvora-devserver");
    app.get_formatter()->column_width(28);
    // An option given twice keeps its last value, as before.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The range check runs during parsing, so 70000 ends in the ParseError branch below. The empty
    // description keeps the range out of the help text.
    app.add_option("--port", out.port, "0 (the default) takes any free port and prints it")
        ->type_name("N")
        ->check(CLI::Range(0, 65535).description(""));
    app.add_option("--host", out.host, "the address to listen on (default 127.0.0.1)")
        ->type_name("ADDR");
    app.add_option("--world", out.worldDir, "the sample world's folder")->type_name("DIR");
    app.add_option("--deploy", out.deployFile,
                   "deployment settings file (key = value lines). The request salt is\n"
                   "KV_REQUEST_SALT when set, else the request_salt of this file,\n"
                   "else the built-in deployment default")
        ->type_name("FILE");
    app.add_flag("--allow-remote", out.allowRemote, "accept an address other than loopback");
    app.add_option("--publish", out.publishSource,
                   "publish the files below SRC as resource-update content into\n"
                   "--content DIR and serve it under /content; the version data for\n"
                   "the server list is printed")
        ->type_name("SRC");
    app.add_option("--content", out.contentDir,
                   "where --publish puts the content (default: a new temporary folder)")
        ->type_name("DIR");
    app.add_option("--content-version", out.publish.version,
                   "the published version's name (default: from the hash table's MD5)")
        ->type_name("NAME");
    app.add_option("--date-version", out.publish.dateVersion,
                   "the published date version (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000000).description(""));
    // CLI11 reports both help and errors by throwing. CallForHelp derives from ParseError, so its
    // handler has to come first, or --help would be treated as a bad command line.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        std::exit(0);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kelvora-devserver: " << e.what() << "\n" << app.help();
        return false;
    }
    // The test reads the fields rather than the options, so a contentDir preset by the caller also
    // needs a publish source.
    if (!out.contentDir.empty() && out.publishSource.empty()) {
        std::cerr << "kelvora-devserver: --content needs --publish\n" << app.help();
        return false;
    }
    return true;
}

}  // namespace kvdev
