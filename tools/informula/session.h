// The JSON Lines session: one evaluator for the whole session, one JSON line out per request line.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "bounded_input.h"
#include "cp1252.h"
#include "informula/values/value.h"

namespace informula {
class TEvaluadorFormulas;
}

namespace informula::cli {

class Session {
  public:
    // `files_root`: the folder LoadFile and hb_MemoRead are confined to ("" = not confined).
    explicit Session(TextMode mode, std::string files_root = {});
    ~Session();

    // Answers one request line (without its newline) with one JSON text (without newline).
    std::string Handle(std::string_view line);
    // Reads requests until end of input; answers each on its own line. A line longer than `max_line`
    // bytes is answered {"error": ...} without being held.
    // Returns false when an answer could not be written (a full disk, a closed pipe): the session stops.
    bool Run(std::istream& in, std::ostream& out, std::size_t max_line = kMaxInputBytes);

  private:
    std::string HandleRequest(std::string_view line);
    std::string Dispatch(const Value& request);
    std::string Evaluation(const std::string& op, const Value& request);
    std::string Call(const Value& request);
    std::string Accumulator(const Value& request);
    std::string Barcode(const Value& request);
    void Restart(const Value& options);

    TextMode mode_;
    std::string files_root_;
    std::shared_ptr<TEvaluadorFormulas> evaluator_;
    Value options_;  // kept alive: the evaluator holds the options hash by reference
};

// Confines the file functions of the evaluator's library to `root` (nothing when `root` is empty).
void ConfineFileReads(TEvaluadorFormulas& evaluator, const std::string& root);

// {"kind":..., "text":..., "display":..., "value":..., "lastError":...}, and "cut" (depth, steps, bytes or
// memory) when `evaluated` and the evaluation was cut off; a last error past 64 KiB is cut with a marker.
std::string ResultObject(const Value& result, const TEvaluadorFormulas& evaluator, TextMode mode,
                         bool evaluated = true);
// {"error": message}
std::string ErrorObject(std::string_view message, TextMode mode);

}  // namespace informula::cli
