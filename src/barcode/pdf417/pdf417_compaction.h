// The shortest data codeword stream of a text over the three compaction modes of PDF417 (ISO/IEC
// 15438:2015, 5.4): Text (two values of 0 to 29 per codeword, in four sub-modes), Byte (six bytes in five
// codewords, or one byte per codeword) and Numeric (44 digits in 15 codewords).
//
// A dynamic program walks the text once. Its states are the mode in force and what the next character's
// cost depends on: in Text the sub-mode and whether a codeword is half filled, in Byte how many bytes the
// run holds modulo 6, in Numeric how many digits it holds modulo 44. Every way the standard offers to
// write a character is a transition: a value of the sub-mode in force, a latch to another sub-mode, a
// shift to Punctuation or (from Lower) to Alpha for one character, a Byte shift (913) for one byte inside
// Text, and the latches between the modes (900, 901/924, 902). Costs are whole codewords, so the plan is
// exact: no split of the text into modes and sub-modes takes fewer.
//
// Readings:
// - A Text run that stops on a half-filled codeword is completed with the value 29 (ps, or al in
//   Punctuation, which then leaves the run in Alpha); so is the codeword before a Byte shift.
// - Byte Compaction is entered with 924 when its run is a multiple of 6 bytes, else with 901 (the last
//   bytes one per codeword). Every mode latch back to Text (900) leaves it in Alpha.
// - The decoder starts in Text, Alpha: a text that begins there needs no latch.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace informula::barcode::pdf417 {

class Compaction {
  public:
    // The tables of the plan are lent by the calling thread and given back, so that a thread encoding
    // symbol after symbol allocates them once.
    Compaction();
    ~Compaction();
    Compaction(const Compaction&) = delete;
    Compaction& operator=(const Compaction&) = delete;

    // Plans the bytes, behind the ECI 26 designator when `eci`. Returns the number of data codewords of
    // the stream (the symbol's length descriptor and pads excluded), or -1 when it is more than `most`.
    int Plan(std::string_view bytes, bool eci, int most);

    // Writes the planned stream (Plan() codewords) to out.
    void Write(std::uint16_t* out) const;

  private:
    void Trace(int state);
    int WriteText(int start, int end, std::uint16_t* out) const;
    int WriteBytes(int start, int end, std::uint16_t* out) const;
    int WriteDigits(int start, int end, std::uint16_t* out) const;

    std::string_view text_;
    bool eci_ = false;
    int count_ = 0;
    // Per position, the Text costs the step of its character started from, how the Byte and Numeric
    // states that may follow a latch were reached (see the .cpp), and the state each mode latch was
    // taken from.
    std::vector<std::int32_t> buffer_;  // the four below in one block
    std::int32_t* text_costs_ = nullptr;
    std::uint16_t* back_ = nullptr;
    std::uint8_t* entry_ = nullptr;
    // The traced path: per character its mode, and in Text the kind and its sub-mode after it.
    std::uint8_t* step_ = nullptr;
};

}  // namespace informula::barcode::pdf417
