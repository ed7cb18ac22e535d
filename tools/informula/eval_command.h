// `informula eval`: one formula, printed as its display text or as a JSON result object.
#pragma once

#include <istream>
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
    bool strict = false;  // exit 1 when the result is an error text or an error record
    TextMode mode = TextMode::Windows1252;
};

// Exit code: 0 when evaluated (an error text is a value; with `strict`, 1), 2 on bad usage or bad JSON
// (message on err). A formula "-" is read from `in`. A hash or an array prints as typed JSON.
int RunEval(const EvalRequest& request, std::istream& in, std::ostream& out, std::ostream& err);

// An argument that is inline JSON or "@path"; nullopt with a message when the file cannot be read.
bool LoadJsonArgument(const std::string& argument, std::string& json, std::string& error);

}  // namespace informula::cli
