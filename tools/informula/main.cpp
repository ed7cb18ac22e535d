// informula: the formula engine of a report generator on the command line.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string_view>
#include <vector>

#include "commands.h"
#include "informula/values/text_rules.h"
#include "informula/version.h"

namespace {

// A first word that is no option and no command is named back with the list of commands, rather than
// reported as an unexpected argument.
bool NamesUnknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return false;
    const std::string_view word = argv[1];
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        if (sub->get_name() == word) return false;
    std::cerr << "informula: unknown command '" << word << "'. Commands:";
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        std::cerr << " " << sub->get_name();
    std::cerr << ". See informula --help.\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace informula::cli;
    informula::SelectSpanishWindows1252();

    CLI::App app{"informula " INFORMULA_VERSION
                 ": the formula engine of a report generator, on the command line"};
    app.set_version_flag("--version", "informula " INFORMULA_VERSION);
    app.require_subcommand(1);
    const std::vector<Command> commands = {AddEvalCommand(app), AddSessionCommand(app), AddBarcodeCommand(app),
                                           AddRunCommand(app)};
    if (NamesUnknownCommand(app, argc, argv)) return 2;

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    for (const Command& c : commands)
        if (c.app->parsed()) return c.run();
    return 2;
}
