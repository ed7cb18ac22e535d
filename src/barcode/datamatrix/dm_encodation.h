// The shortest data codeword stream of a text over all six encodations of ECC 200 (ISO/IEC 16022:2006,
// 5.2): ASCII, C40, Text, X12, EDIFACT and Base 256.
//
// A dynamic program walks the text once. Its states are the encodation in force and, for the packed
// encodations, how far the current group is filled (C40, Text and X12 pack three values into two
// codewords; EDIFACT four into three), so a character may straddle two groups and a switch happens only
// where the standard allows it: C40, Text and X12 return to ASCII on a group boundary, EDIFACT at any
// value with its unlatch, Base 256 at the end of its counted segment. Costs are kept in twelfths of a
// codeword, which makes every value of every encodation a whole number.
//
// The end of the data is where the symbol matters: a packed encodation may stop without an unlatch when
// the symbol is full, one codeword left after C40, Text or X12 (up to two after EDIFACT) is read as
// ASCII, an incomplete last C40 or Text triple is completed with Shift 1, a Base 256 segment that runs to
// the end of the symbol may give its length as 0. Each way of ending is a condition "need <= capacity"
// on the codewords spent, so the plan gives the fewest data codewords a symbol must hold, and the writer
// then lays the stream out for the size actually chosen.
//
// Readings and limits:
// - An incomplete last C40 or Text triple is completed with Shift 1, as the standard does when exactly two
//   codewords remain; when the symbol has more room the unlatch and the pads follow, as after any full
//   triple (readers ignore the dangling shift).
// - Shift 1 padding in the middle of the data is not considered. It could only pay where a character's
//   values straddle the last triple before a switch, and then saves at most one codeword; that is the one
//   place where the stream may be a codeword longer than the shortest the standard allows.
// - An EDIFACT group must begin with at least three codewords of the symbol left (a reader takes the
//   last two as ASCII): a last byte that would end in such a group is encoded in ASCII, at no extra cost.
// Against an exhaustive search over every per-byte choice of encodation under these rules, the plan
// agrees on all texts tried.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace informula::barcode::dm {

class Encodation {
  public:
    // Plans the text; gs1 puts FNC1 first and turns each GS byte into FNC1; eci puts the ECI 26
    // designator first. Returns the fewest data codewords a symbol must have to hold the stream, or -1 when
    // that is more than the largest symbol's.
    int Plan(std::string_view text, bool gs1, bool eci = false);

    // Writes the planned stream for a symbol of `capacity` >= Plan() data codewords, pads excluded, and
    // returns the number written (at most capacity).
    int Write(int capacity, std::uint8_t* out) const;

  private:
    struct Segment {
        std::uint8_t scheme;
        int start;
        int end;
    };

    void Run();
    void Trace(int position, int state);
    int AsciiCost(int start, int end) const;
    int FinalAsciiCost(std::size_t k) const;
    int WritePacked(const Segment& segment, bool last, int rest, int capacity, int w,
                    std::uint8_t* out) const;
    int WriteEdifact(const Segment& segment, int rest, int capacity, int w, std::uint8_t* out) const;
    int WriteBase256(const Segment& segment, bool last, int capacity, int w, std::uint8_t* out) const;

    std::string_view text_;
    bool gs1_ = false;
    bool eci_ = false;
    // Per position and state: the state it was reached from and how (see the .cpp).
    std::vector<std::uint8_t> back_;
    std::vector<std::int32_t> ascii_cost_;        // per position, the cost of standing there in ASCII
    std::vector<std::int32_t> base256_start_[2];  // per position, where its short / long segment began
    std::vector<Segment> segments_;               // the planned stream, in order
};

}  // namespace informula::barcode::dm
