// `informula barcode`: a symbol as a picture. (Being built.)
#include <iostream>

#include "commands.h"

namespace informula::cli {

Command AddBarcodeCommand(CLI::App& app) {
    CLI::App* sub = app.add_subcommand("barcode", "Draw a barcode symbol");
    return {sub, [] {
                std::cerr << "informula barcode: not available yet\n";
                return 2;
            }};
}

}  // namespace informula::cli
