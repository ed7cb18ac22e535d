// informula: the formula engine of a report generator on the command line.
#include "commands.h"
#include "informula/values/text_rules.h"

int main(int argc, char** argv) {
    informula::SelectSpanishWindows1252();
    return informula::cli::RunCommandLine(argc, argv);
}
