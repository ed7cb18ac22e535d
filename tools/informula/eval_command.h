// `informula eval`: one formula, printed as its display text or as a JSON result object.
#pragma once

#include <ostream>
#include <string>

#include "cp1252.h"

namespace informula::cli {

struct EvalRequest {
    std::string formula;  // UTF-8 (or code points as bytes with --bytes)
    std::string vars;     // inline JSON, or @file
    std::string state;
    std::string options;
    std::string files_root;  // confines LoadFile/hb_MemoRead to this folder ("" = not confined)
    bool json = false;
    TextMode mode = TextMode::Windows1252;
};

// Exit code: 0 when evaluated (an error text is a value), 2 on bad usage or bad JSON (message on err).
int RunEval(const EvalRequest& request, std::ostream& out, std::ostream& err);

// An argument that is inline JSON or "@path"; nullopt with a message when the file cannot be read.
bool LoadJsonArgument(const std::string& argument, std::string& json, std::string& error);

}  // namespace informula::cli
