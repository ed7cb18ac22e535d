// A mixed stream of session requests, as a report host sends them: evaluations with variables,
// conditions, library calls, state changes that later formulas read, barcodes with options, and a
// malformed line. Request `i` of the stream is the same wherever it is asked for.
#pragma once

#include <string>

namespace informula::test_common {

inline std::string MixedSessionRequest(int i) {
    const std::string n = std::to_string(i);
    switch (i % 8) {
        case 0:
            return R"({"formula":"OMEMQUERY.PRECIO * 2 + N","vars":{"OMEMQUERY.PRECIO":12.50,"n":)" + n +
                   "}}";
        case 1:
            return R"({"op":"condition","condition":"X >= 3","vars":{"x":)" + std::to_string(i % 5) + "}}";
        case 2:
            return R"({"op":"call","name":"StrTran","args":["a-b-c-)" + n + R"(","-","+"]})";
        case 3:
            return R"({"op":"state","state":{"nIndiceRegistro":)" + n + R"(,"nTotalRegistros":100000}})";
        case 4:
            return R"j({"op":"text","formula":"Str(RecNo()) + ' ' + Upper('ñandú')"})j";
        case 5:
            return R"({"op":"barcode","value":"informula )" + n + R"(","type":"QR","options":{"ecc":"M"}})";
        case 6:
            return R"({"op":"eval","formula":"1 + )" + n;  // malformed: the object never closes
        default:
            return R"({"op":"barcode","value":")" + std::to_string(1000000 + i % 9000000) +
                   R"(","type":"EAN-8"})";
    }
}

}  // namespace informula::test_common
