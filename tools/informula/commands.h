// The tool's commands. Each adds itself to the command line and says how it runs once the line is parsed,
// so main only picks the command that was named.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace informula::cli {

struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;  // the exit code
};

Command AddEvalCommand(CLI::App& app);
Command AddSessionCommand(CLI::App& app);
Command AddBarcodeCommand(CLI::App& app);
Command AddRunCommand(CLI::App& app);

}  // namespace informula::cli
