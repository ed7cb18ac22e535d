// `informula run`: formulas over the records of a data file, as a report host walks them. (Being built.)
#include <iostream>

#include "commands.h"

namespace informula::cli {

Command AddRunCommand(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("run", "Evaluate formulas over every record of a data file");
    return {sub, [] {
                std::cerr << "informula run: not available yet\n";
                return 2;
            }};
}

}  // namespace informula::cli
