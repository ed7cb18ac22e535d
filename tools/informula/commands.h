// The tool's commands as plain requests and the functions that carry them out. The command line itself
// (options, help, dispatch) is command_line.cpp's alone: the parser is header-only and costs seconds of
// compile time in every file that includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bounded_input.h"
#include "cp1252.h"
#include "eval_command.h"
#include "informula/report/definition.h"
#include "informula/report/json_codec.h"

namespace informula::cli {

// Parses argv and runs the command it names; the process exit code.
int RunCommandLine(int argc, char** argv);

// ---- session ----
struct SessionRequest {
    TextMode mode = TextMode::Windows1252;
    std::string files_root;
    std::size_t max_line = kMaxInputBytes;
};
int RunSession(const SessionRequest& request);
// What `session --help` lists: every op with its fields.
std::string SessionOps();

// ---- barcode ----
struct BarcodeRequest {
    std::string value;  // "-": read from stdin
    std::string type = "QR";
    std::string format = "txt";
    int scale = 4;
    int quiet_zone = -1;  // -1: the record's own quiet zones
    std::string output;   // "" or "-": stdout
    // Pictures: bar height of linear symbols in modules, resolution and module width, colours.
    std::optional<int> height, dpi;
    std::optional<double> module_mm;
    std::optional<std::string> fg, bg;
    TextMode mode = TextMode::Windows1252;
    // The full-standard encoders unless `classic`; the options each fill one key of the options hash.
    bool classic = false;
    std::optional<std::string> ecc, size, shape, addon;
    std::optional<int> min_version, mask, level, columns, ecc_percent;
    bool eci = false, ai = false, check = false, full_ascii = false, bearer = false, compact = false;
};
inline constexpr int kMaxBarcodeScale = 64;
inline constexpr int kDefaultDpi = 300;  // for --module-mm without --dpi
// Exit code: 0 drawn, 1 the value cannot be encoded or the output not written, 2 bad usage.
int RunBarcode(const BarcodeRequest& request, std::istream& in, std::ostream& out, std::ostream& err);
extern const char* const kBarcodeHelp;

// ---- run ----
struct RunFormulaSource {
    bool from_file = false;  // a --formulas file (`text` is its path), else one --formula NAME=TEXT
    std::string text;
};
struct RunRequest {
    std::string report;                      // a definition file (JSON); "" to build one from the flags
    std::string data;                        // the data file, "-" for stdin; overrides the definition's
    std::vector<RunFormulaSource> formulas;  // in the order the command line gives them
    std::string group;
    std::int64_t rows_per_page = 0;
    std::string delimiter;  // CSV cell separator; "" for the definition's (or ',')
    std::string encoding;   // CSV encoding: utf-8 or windows-1252; "" for the definition's
    std::string format = "table";
    std::string output;      // a file to write; "" for stdout
    bool quiet = false;      // no progress line, even on a terminal
    std::string files_root;  // confines LoadFile/hb_MemoRead to this folder ("" = not confined)
    TextMode mode = TextMode::Windows1252;
};
// `in` is read when the data is "-"; `out` is written when no output file is named.
int RunReportCommand(const RunRequest& request, std::istream& in, std::ostream& out, std::ostream& err);
// The typed JSON reader and writer, for the report library.
report::JsonCodec ToolJsonCodec(TextMode mode);
// The definition a JSON file holds, its relative data path taken from the file's folder; nullopt with the
// message (naming the file) in `error`.
std::optional<report::Definition> ReadDefinitionFile(const std::string& file, TextMode mode,
                                                     std::string& error);
extern const char* const kRunHelp;

}  // namespace informula::cli
