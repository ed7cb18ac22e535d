// GS1 element strings in their human-readable form, "(01)09501101530003(17)250101(10)ABC123", checked
// against the AI table and reduced to the data a GS1-128 or GS1 Data Matrix symbol carries.
//
// Reading rules:
//   element   "(" AI ")" value; the text starts with an element
//   value     runs to the next "(" that begins an AI form, "(" 2 or more digits ")"; any other "(" is
//             data. An AI form always starts a new element, so a value cannot hold "(" digits ")" with 2
//             or more digits itself: such a text is read as two elements, and an AI that no table row
//             defines (of any digit count) is reported as unknown.
//   checks    in this order, the first failure wins: the AI is defined; the value's length fits the AI's
//             format (an empty value never does); each field uses its character set; dates YYMMDD have a
//             month 01-12 and a day 00-31 (00: no day stated) else the characters are reported
//             as invalid; GS1 mod-10 check digits are right.
//   data      each AI followed by its value, in the order written; a GS (29) follows each value whose AI
//             has no predefined length (gs1_ai_table.h), unless it is the last.
// Association rules between AIs (pairs that must or must not appear together, repeated AIs) are not
// checked.
#pragma once

#include <string>
#include <string_view>

#include "messages.h"

namespace informula::barcode::gs1 {

// The group separator that ends a value of undetermined length; the symbol encodes it as FNC1.
inline constexpr char kGroupSeparator = '\x1D';

struct ElementString {
    // The AIs and values concatenated, a GS (29) after each value without a predefined length that is not
    // last. Empty when the text is not valid.
    std::string data;
    Message error = Message::kCount;  // kCount when the string is valid
    std::string ai;                   // the AI the error concerns, "" for a syntax error
    bool ok() const { return error == Message::kCount; }
};

ElementString Parse(std::string_view text);

// The error text as a record shows it: the table's text, then the AI and "." for the per-AI messages;
// the empty text for a valid string.
std::string ErrorText(const ElementString&);

}  // namespace informula::barcode::gs1
