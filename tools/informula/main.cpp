// informula: evaluate formulas from the command line, or drive the engine over JSON Lines.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "eval_command.h"
#include "informula/values/text_rules.h"
#include "session.h"

int main(int argc, char** argv) {
    using namespace informula::cli;
    informula::SelectSpanishWindows1252();

    CLI::App app{"informula: the formula engine of a report generator, on the command line"};
    app.require_subcommand(1);

    EvalRequest eval;
    bool bytes = false;
    CLI::App* eval_cmd = app.add_subcommand("eval", "Evaluate one formula and print its result");
    eval_cmd->add_option("FORMULA", eval.formula, "The formula text")->required();
    eval_cmd->add_option("--vars", eval.vars, "Variable table: JSON object, or @file");
    eval_cmd->add_option("--state", eval.state, "Execution state: JSON object, or @file");
    eval_cmd->add_option("--options", eval.options, "Evaluator options: JSON object, or @file");
    eval_cmd->add_flag("--json", eval.json, "Print a JSON result object instead of the display text");
    eval_cmd->add_option("--files-root", eval.files_root, "Let LoadFile and hb_MemoRead read only inside DIR");
    eval_cmd->add_flag("--bytes", bytes, "Strings carry bytes as code points U+0000..U+00FF");

    bool session_bytes = false;
    CLI::App* session_cmd =
        app.add_subcommand("session", "Answer JSON Lines requests from stdin, one JSON line per request");
    session_cmd->add_flag("--bytes", session_bytes, "Strings carry bytes as code points U+0000..U+00FF");
    std::string session_files_root;
    session_cmd->add_option("--files-root", session_files_root, "Let LoadFile and hb_MemoRead read only inside DIR");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (*eval_cmd) {
        eval.mode = bytes ? TextMode::Bytes : TextMode::Windows1252;
        return RunEval(eval, std::cout, std::cerr);
    }
    std::ios::sync_with_stdio(false);
    Session session(session_bytes ? TextMode::Bytes : TextMode::Windows1252, session_files_root);
    session.Run(std::cin, std::cout);
    return 0;
}
