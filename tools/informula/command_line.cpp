// The command line: every command's options and help, the check for unknown commands, and the dispatch.
#include <CLI/CLI.hpp>
#include <charconv>
#include <functional>
#include <iostream>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "bounded_input.h"
#include "commands.h"
#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/picture_style.h"
#include "informula/version.h"

namespace informula::cli {

namespace {

// The help text for --bytes on eval, session and run; barcode words its own, naming VALUE.
constexpr const char* kBytesHelp = "Strings carry bytes as code points U+0000..U+00FF";

// --files-root, the same on every command that evaluates formulas. An empty root would confine nothing while
// looking like a confinement: it is refused, not taken as none.
void AddFilesRoot(CLI::App* sub, std::string& root) {
    // Built once and shared by every subcommand that calls AddFilesRoot. A CLI11 validator passes
    // on an empty returned string and fails with any other string as its message.
    static const CLI::Validator named_root(
        [](const std::string& dir) {
            return dir.empty() ? std::string("an empty root confines nothing: name a directory")
                               : std::string();
        },
        "DIR");
    // The option is optional: left out, `root` keeps its default (empty, meaning not confined).
    // Only an empty value given explicitly, as in --files-root "", is refused by the check.
    sub->add_option("--files-root", root, "Let LoadFile and hb_MemoRead read only inside DIR")
        ->check(named_root);
}

// A parsed subcommand paired with the closure that carries it out. The closures hold references to
// requests owned by RunCommandLine, so those requests must outlive every call to `run`.
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;  // the exit code
};

// --bytes selects byte code points. Otherwise text is converted as Windows-1252.
TextMode ModeOf(bool bytes) {
    return bytes ? TextMode::Bytes : TextMode::Windows1252;
}

// The closure sets `mode` only when it runs, after parsing, because the --bytes flag is known only
// then.
Command AddEval(CLI::App& app, EvalRequest& request, bool& bytes) {
    CLI::App* sub = app.add_subcommand("eval", "Evaluate one formula and print its result");
    // Required: a missing FORMULA is a parse error, which RunCommandLine turns into exit 2.
    sub->add_option("FORMULA", request.formula, "The formula text, or - to read it from stdin")->required();
    sub->add_option("--vars", request.vars, "Variable table: JSON object, or @file");
    sub->add_option("--state", request.state, "Execution state: JSON object, or @file");
    sub->add_option("--options", request.options, "Evaluator options: JSON object, or @file");
    AddFilesRoot(sub, request.files_root);
    sub->add_flag("--json", request.json, "Print a JSON result object instead of the display text");
    sub->add_flag("--strict", request.strict, "Exit 1 when the result is an error text or an error record");
    sub->add_flag("--bytes", bytes, kBytesHelp);
    return {sub, [&request, &bytes] {
                request.mode = ModeOf(bytes);
                return RunEval(request, std::cin, std::cout, std::cerr);
            }};
}

// Like eval, `mode` is set inside the closure. RunSession is given no streams, unlike the other
// commands.
Command AddSession(CLI::App& app, SessionRequest& request, bool& bytes) {
    CLI::App* sub =
        app.add_subcommand("session", "Answer JSON Lines requests from stdin, one JSON line per request");
    sub->add_flag("--bytes", bytes, kBytesHelp);
    AddFilesRoot(sub, request.files_root);
    // The default (kMaxInputBytes) is shown in the help through capture_default_str. The help
    // states the limit in MiB: 1<<30 shifted right by 20 gives 1024. A value of 0 or above the
    // limit fails the range check.
    sub->add_option("--max-line", request.max_line,
                    "Longest request line in bytes (longer ones answer an error); at most " +
                        std::to_string(kMaxLineLimit >> 20) + " MiB")
        ->check(CLI::Range(std::size_t{1}, kMaxLineLimit))
        ->capture_default_str();
    // The footer is built at setup from SessionOps, so `session --help` lists every op with its
    // fields.
    sub->footer(SessionOps());
    return {sub, [&request, &bytes] {
                request.mode = ModeOf(bytes);
                return RunSession(request);
            }};
}

Command AddBarcode(CLI::App& app, BarcodeRequest& request, bool& bytes) {
    CLI::App* sub = app.add_subcommand("barcode", "Draw a barcode symbol");
    sub->add_option("VALUE", request.value, "The text to encode, or - to read it from stdin")->required();
    sub->add_option("--type", request.type, "Symbology (see Types below)")
        ->type_name("TYPE")
        ->capture_default_str();
    sub->add_option("--format", request.format, "Output format")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"txt", "svg", "png", "json"}))
        ->capture_default_str();
    // Kept so that --module-mm can exclude it. Giving both --scale and --module-mm is a parse
    // error, exit 2.
    CLI::Option* scale =
        sub->add_option("--scale", request.scale, "Pixels (png) or user units (svg) per module")
            ->type_name("N")
            ->check(CLI::Range(1, kMaxBarcodeScale))
            ->capture_default_str();
    // No default string is captured, because the unset value -1 means "use the record's own quiet
    // zones" and would read as nonsense in the help.
    sub->add_option("--quiet-zone", request.quiet_zone,
                    "Quiet zone on every side, in modules (default: the symbology's own)")
        ->type_name("N")
        ->check(CLI::Range(0, picture::kMaxQuietZone));
    sub->add_option("-o,--output", request.output, "Write to FILE instead of stdout (- is stdout)")
        ->type_name("FILE");
    sub->add_option("--height", request.height, "Linear symbols: bar height in modules")
        ->type_name("N")
        ->check(CLI::Range(1, picture::kMaxBarHeight));
    sub->add_option("--dpi", request.dpi, "png: resolution stored in the image (pHYs)")
        ->type_name("N")
        ->check(CLI::Range(1, picture::kMaxDpi));
    // A fractional range from 0.01 to 100 mm. The help's 300 matches kDefaultDpi, used when --dpi
    // is absent.
    sub->add_option("--module-mm", request.module_mm,
                    "Module width in mm: png pixels at --dpi (300), svg size")
        ->type_name("MM")
        ->check(CLI::Range(0.01, 100.0))
        ->excludes(scale);
    sub->add_option("--fg", request.fg, "svg, png: colour of the bars and text, #RRGGBB")
        ->type_name("COLOUR");
    sub->add_option("--bg", request.bg, "svg, png: background colour, #RRGGBB")->type_name("COLOUR");
    sub->add_flag("--bytes", bytes, "VALUE carries bytes as code points U+0000..U+00FF");
    // The group's options apply only to the full-standard encoders. Passing --classic together
    // with any of them fails to parse.
    CLI::Option_group* full = sub->add_option_group("Full-standard options");
    full->add_option("--ecc", request.ecc,
                     "QR error correction: L, M, Q or H (default L); Micro QR: L, M or Q")
        ->type_name("LEVEL");
    full->add_option("--min-version", request.min_version,
                     "QR: the smallest version to use, 1-40; Micro QR: 1-4 (M1-M4)")
        ->type_name("N");
    full->add_option("--mask", request.mask,
                     "QR: force data mask 0-7 (default: lowest penalty); Micro QR: 0-3")
        ->type_name("N");
    full->add_flag(
        "--eci", request.eci,
        "QR, Data Matrix, Aztec, PDF417: UTF-8 behind ECI 26 (text outside ISO-8859-1 gets it anyway)");
    full->add_option("--ecc-percent", request.ecc_percent, "Aztec: check codewords, 5-95 % (default 23)")
        ->type_name("N");
    full->add_option("--size", request.size, "Data Matrix size ROWSxCOLS, e.g. 144x144 or 8x18")
        ->type_name("RxC");
    full->add_option("--shape", request.shape, "Data Matrix: square (default), rectangle or any")
        ->type_name("SHAPE");
    full->add_option("--level", request.level, "PDF417 error correction 0-8 (default: by size)")
        ->type_name("N");
    full->add_option("--columns", request.columns, "PDF417 data columns 1-30 (default: by size)")
        ->type_name("N");
    full->add_flag("--compact", request.compact, "Compact PDF417: no right row indicator, one-module stop");
    full->add_flag("--ai", request.ai, "EAN128, Data Matrix: VALUE is a GS1 element string (01)...(10)...");
    full->add_option("--addon", request.addon, "EAN13, UPCA, UPCE: a 2- or 5-digit add-on")
        ->type_name("DIGITS");
    full->add_flag("--check", request.check, "CODE39: modulo 43 check character; ITF: check digit");
    full->add_flag("--full-ascii", request.full_ascii, "CODE39: every ASCII character");
    full->add_flag("--bearer", request.bearer, "ITF, ITF14: bearer bars");
    full->excludes(
        sub->add_flag("--classic", request.classic, "The formula function's encoders, without options"));
    sub->footer(kBarcodeHelp);
    return {sub, [&request, &bytes] {
                request.mode = ModeOf(bytes);
                return RunBarcode(request, std::cin, std::cout, std::cerr);
            }};
}

// The raw --formula values and the --formulas path are kept apart from the request, so that the
// closure can rebuild their command-line order into RunRequest::formulas.
struct RunOptions {
    RunRequest request;
    std::vector<std::string> formulas;  // --formula, in order
    std::string formula_file;           // --formulas
    bool bytes = false;
};

Command AddRun(CLI::App& app, RunOptions& options) {
    RunRequest& request = options.request;
    CLI::App* sub = app.add_subcommand("run", "Evaluate formulas over every record of a data file");
    sub->add_option("--report", request.report, "A report definition (JSON): data, groups, bands, variables");
    sub->add_option("--data", request.data,
                    "JSON array of objects, JSON Lines, or CSV with a header row; - reads stdin "
                    "(overrides the definition's)");
    // With extra args disallowed, each --formula takes exactly one value. Repeating the option
    // appends to the list.
    sub->add_option("--formula", options.formulas, "An output column: NAME=TEXT (repeatable)")
        ->allow_extra_args(false);
    sub->add_option("--formulas", options.formula_file,
                    "A file of NAME=TEXT lines (# starts a comment line)");
    sub->add_option("--group", request.group, "Grouping expression whose pages PageBy/TotalPagesBy count");
    sub->add_option("--rows-per-page", request.rows_per_page, "Records per page (default: all on page 1)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The whole text must parse as a number of at least 1. For example, "3x" fails
                // because from_chars stops at 'x', "0" and "-2" fail the bound, and "12" passes.
                std::int64_t n = 0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
                const bool whole = ec == std::errc() && end == text.data() + text.size();
                return whole && n >= 1 ? std::string() : "must be a whole number of at least 1, not " + text;
            },
            "N >= 1"));
    sub->add_option("--delimiter", request.delimiter, "CSV cell separator (default ,)");
    sub->add_option("--encoding", request.encoding, "CSV encoding: utf-8 (default) or windows-1252")
        ->check(CLI::IsMember({"utf-8", "windows-1252"}));
    sub->add_option("--format", request.format,
                    "table (default), csv, json (JSON Lines), or html (printed pages, barcodes drawn)")
        ->check(CLI::IsMember({"table", "csv", "json", "html"}));
    sub->add_option("-o,--output", request.output, "Write to FILE instead of stdout");
    sub->add_flag("-q,--quiet", request.quiet, "No progress line on the terminal during a long run");
    AddFilesRoot(sub, request.files_root);
    sub->add_flag("--bytes", options.bytes, kBytesHelp);
    sub->footer(kRunHelp);
    // The closure also captures `sub`, because the option order is only available from the parsed
    // subcommand.
    return {sub, [sub, &options] {
                RunRequest& r = options.request;
                r.mode = ModeOf(options.bytes);
                // Each --formula where it stands, the file's lines where --formulas stands.
                std::size_t next = 0;
                // parse_order lists an option once for each time it occurred. So `--formula a=1
                // --formulas f.txt --formula b=2` yields a=1, then f.txt's lines, then b=2. The
                // `next` index walks the --formula values in step with it.
                for (const CLI::Option* option : sub->parse_order()) {
                    if (option->get_name() == "--formulas")
                        r.formulas.push_back({true, options.formula_file});
                    else if (option->get_name() == "--formula" && next < options.formulas.size())
                        r.formulas.push_back({false, options.formulas[next++]});
                }
                // Unsyncing the C++ streams from C stdio is done for `run` alone, just before its
                // reading and writing begin.
                std::ios::sync_with_stdio(false);
                return RunReportCommand(r, std::cin, std::cout, std::cerr);
            }};
}

// A first word that is no option and no command is named back with the list of commands, rather than
// reported as an unexpected argument.
bool NamesUnknownCommand(const CLI::App& app, int argc, char** argv) {
    // With no argument, or a first argument that is an option such as --help or --version, the
    // parser is left to answer.
    if (argc < 2 || argv[1][0] == '-') return false;
    const std::string_view word = argv[1];
    // A predicate that accepts everything returns all subcommands. They must all be added before
    // this check runs, as RunCommandLine does.
    const auto all = app.get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* sub : all)
        if (sub->get_name() == word) return false;
    // For example, `informula evl` prints: unknown command 'evl'. Commands: eval session barcode
    // run. The caller then exits with 2 without parsing.
    std::cerr << "informula: unknown command '" << word << "'. Commands:";
    for (const CLI::App* sub : all) std::cerr << " " << sub->get_name();
    std::cerr << ". See informula --help.\n";
    return true;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    // INFORMULA_VERSION is pasted as a string literal, so the title is joined at compile time.
    CLI::App app{"informula " INFORMULA_VERSION
                 ": the formula engine of a report generator, on the command line"};
    app.set_version_flag("--version", "informula " INFORMULA_VERSION);
    // A count of 1 requires exactly one subcommand: none, or a second, is a parse error.
    app.require_subcommand(1);

    EvalRequest eval;
    SessionRequest session;
    BarcodeRequest barcode;
    RunOptions run;
    bool eval_bytes = false, session_bytes = false, barcode_bytes = false;
    // Each Add* call returns a closure bound to the locals declared above. Those locals live until
    // this function returns.
    const std::vector<Command> commands = {AddEval(app, eval, eval_bytes),
                                           AddSession(app, session, session_bytes),
                                           AddBarcode(app, barcode, barcode_bytes), AddRun(app, run)};
    if (NamesUnknownCommand(app, argc, argv)) return 2;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, the version or the error and returns CLI11's code. It is 0 for
        // help and version; every other code becomes 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Memory exhausted outside the places that answer it themselves ends the command with a message and a
    // failure, never an abort.
    for (const Command& c : commands) {
        // At most one subcommand is parsed, so the first parsed one runs and its result is the
        // exit code.
        if (!c.app->parsed()) continue;
        try {
            return c.run();
        } catch (const std::bad_alloc&) {
            std::cerr << "informula " << c.app->get_name() << ": out of memory\n";
            return 1;
        }
    }
    // Exit 2, the usage code, when no command reports itself as parsed.
    return 2;
}

}  // namespace informula::cli
