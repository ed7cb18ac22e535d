// The GS1 Application Identifiers with the format of their data fields, after the GS1 General
// Specifications, section 3.2 (the AI table) and Figure 7.8.5-2 (AIs with a predefined length).
//
// A row covers one AI or a run of consecutive AIs of the same format. Families whose last digit is a
// decimal-point position or a sequence number (310n, 390n, 703s, 723s, ...) take one row for their
// three-digit stem with the range of that last digit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace informula::barcode::gs1 {

// The character sets of AI data fields.
enum class Cset : std::uint8_t {
    kN,      // digits
    kX,      // GS1 AI encodable character set 82
    kY,      // GS1 AI encodable character set 39: digits, A-Z, "#", "-", "/"
    kZ,      // GS1 AI encodable character set 64 (file-safe base64): digits, A-Z, a-z, "-", "_", "=" padding
    kMinus,  // the one character "-" (the sign of a temperature)
};

// What a field's digits must satisfy beyond their character set.
enum class Rule : std::uint8_t {
    kNone,
    kCheckDigit,  // the last digit is the GS1 mod-10 check digit of the others
    kDate,        // the first six digits are a date YYMMDD; a day of 00 leaves the day unstated
};

// One field of an AI's data: `min`..`max` characters (min == max: fixed); an optional field may be
// absent altogether. Only the last field of an AI may vary in length or be optional.
struct Field {
    Cset cset = Cset::kN;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
    Rule rule = Rule::kNone;
    bool optional = false;

    constexpr bool Present() const { return max > 0; }
};

// Nn, N..n, Xn, X..n in the notation of the General Specifications.
constexpr Field N(int n, Rule rule = Rule::kNone) {
    return {Cset::kN, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n), rule, false};
}
constexpr Field Nv(int n) {
    return {Cset::kN, 1, static_cast<std::uint8_t>(n), Rule::kNone, false};
}
constexpr Field X(int n) {
    return {Cset::kX, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n), Rule::kNone, false};
}
constexpr Field Xv(int n, Cset cset = Cset::kX) {
    return {cset, 1, static_cast<std::uint8_t>(n), Rule::kNone, false};
}
constexpr Field Optional(Field f) {
    f.optional = true;
    return f;
}

inline constexpr int kMaxFields = 3;

struct AiRow {
    // The AIs first..last (equal lengths, compared as texts). With a wildcard digit they are stems, and the
    // AI is a stem followed by one digit from '0' to `wild_max`.
    std::string_view first;
    std::string_view last;
    char wild_max;
    std::array<Field, kMaxFields> fields;

    constexpr int AiLength() const { return static_cast<int>(first.size()) + (wild_max != 0 ? 1 : 0); }
    // The index of the last field present (the first field always is).
    constexpr int LastIndex() const {
        int k = kMaxFields - 1;
        while (k > 0 && !fields[k].Present()) --k;
        return k;
    }
    constexpr int FieldCount() const { return LastIndex() + 1; }
    // The value lengths allowed: from MinLength() to MaxLength(), or exactly FixedPart() when the last
    // field is optional and left out.
    constexpr int FixedPart() const {
        int n = 0;
        for (int k = 0; k + 1 < FieldCount(); ++k) n += fields[k].max;
        return n;
    }
    constexpr const Field& LastField() const { return fields[LastIndex()]; }
    constexpr int MinLength() const { return FixedPart() + LastField().min; }
    constexpr int MaxLength() const { return FixedPart() + LastField().max; }
    constexpr bool FixedLength() const { return MinLength() == MaxLength() && !LastField().optional; }
};

inline constexpr char kNoWild = 0;
inline constexpr Field kDate6 = N(6, Rule::kDate);

// ORDER: sorted by `first`; tests and the lookup depend on it (asserted below).
// clang-format off
inline constexpr std::array kAiTable = std::to_array<AiRow>({
    {"00",   "00",   kNoWild, {N(18, Rule::kCheckDigit)}},                 // SSCC
    {"01",   "03",   kNoWild, {N(14, Rule::kCheckDigit)}},                 // GTIN, CONTENT, MTO GTIN
    {"10",   "10",   kNoWild, {Xv(20)}},                                   // BATCH/LOT
    {"11",   "13",   kNoWild, {kDate6}},                                   // PROD, DUE, PACK DATE
    {"15",   "17",   kNoWild, {kDate6}},                                   // BEST BEFORE, SELL BY, USE BY
    {"20",   "20",   kNoWild, {N(2)}},                                     // VARIANT
    {"21",   "22",   kNoWild, {Xv(20)}},                                   // SERIAL, CPV
    {"235",  "235",  kNoWild, {Xv(28)}},                                   // TPX
    {"240",  "241",  kNoWild, {Xv(30)}},                                   // ADDITIONAL ID, CUST. PART No.
    {"242",  "242",  kNoWild, {Nv(6)}},                                    // MTO VARIANT
    {"243",  "243",  kNoWild, {Xv(20)}},                                   // PCN
    {"250",  "251",  kNoWild, {Xv(30)}},                                   // SECONDARY SERIAL, REF. TO SOURCE
    {"253",  "253",  kNoWild, {N(13, Rule::kCheckDigit), Optional(Xv(17))}},  // GDTI
    {"254",  "254",  kNoWild, {Xv(20)}},                                   // GLN EXTENSION COMPONENT
    {"255",  "255",  kNoWild, {N(13, Rule::kCheckDigit), Optional(Nv(12))}},  // GCN
    {"30",   "30",   kNoWild, {Nv(8)}},                                    // VAR. COUNT
    {"310",  "316",  '5',     {N(6)}},       // net weight, length, width, height, area, volume (metric)
    {"320",  "337",  '5',     {N(6)}},       // imperial trade measures, logistic measures, kg per m2
    {"340",  "357",  '5',     {N(6)}},       // logistic imperial measures, areas, troy ounces, ounces
    {"360",  "369",  '5',     {N(6)}},       // quarts, gallons, cubic inches, feet, yards
    {"37",   "37",   kNoWild, {Nv(8)}},                                    // COUNT
    {"390",  "390",  '9',     {Nv(15)}},                                   // AMOUNT
    {"391",  "391",  '9',     {N(3), Nv(15)}},                             // AMOUNT with ISO currency
    {"392",  "392",  '9',     {Nv(15)}},                                   // PRICE
    {"393",  "393",  '9',     {N(3), Nv(15)}},                             // PRICE with ISO currency
    {"394",  "394",  '3',     {N(4)}},                                     // PRCNT OFF
    {"395",  "395",  '5',     {N(6)}},                                     // PRICE/UoM
    {"400",  "401",  kNoWild, {Xv(30)}},                                   // ORDER NUMBER, GINC
    {"402",  "402",  kNoWild, {N(17, Rule::kCheckDigit)}},                 // GSIN
    {"403",  "403",  kNoWild, {Xv(30)}},                                   // ROUTE
    {"410",  "417",  kNoWild, {N(13, Rule::kCheckDigit)}},                 // GLNs: SHIP TO LOC ... PARTY
    {"420",  "420",  kNoWild, {Xv(20)}},                                   // SHIP TO POST
    {"421",  "421",  kNoWild, {N(3), Xv(9)}},                              // SHIP TO POST with ISO country
    {"422",  "422",  kNoWild, {N(3)}},                                     // ORIGIN
    {"423",  "423",  kNoWild, {N(3), Optional(Nv(12))}},                   // COUNTRY - INITIAL PROCESS.
    {"424",  "424",  kNoWild, {N(3)}},                                     // COUNTRY - PROCESS.
    {"425",  "425",  kNoWild, {N(3), Optional(Nv(12))}},                   // COUNTRY - DISASSEMBLY
    {"426",  "426",  kNoWild, {N(3)}},                                     // COUNTRY - FULL PROCESS
    {"427",  "427",  kNoWild, {Xv(3)}},                                    // ORIGIN SUBDIVISION
    {"4300", "4301", kNoWild, {Xv(35)}},                                   // SHIP TO COMP, SHIP TO NAME
    {"4302", "4306", kNoWild, {Xv(70)}},                                   // SHIP TO ADD1 ... SHIP TO REG
    {"4307", "4307", kNoWild, {X(2)}},                                     // SHIP TO COUNTRY
    {"4308", "4308", kNoWild, {Xv(30)}},                                   // SHIP TO PHONE
    {"4309", "4309", kNoWild, {N(20)}},                                    // SHIP TO GEO
    {"4310", "4311", kNoWild, {Xv(35)}},                                   // RTN TO COMP, RTN TO NAME
    {"4312", "4316", kNoWild, {Xv(70)}},                                   // RTN TO ADD1 ... RTN TO REG
    {"4317", "4317", kNoWild, {X(2)}},                                     // RTN TO COUNTRY
    {"4318", "4318", kNoWild, {Xv(20)}},                                   // RTN TO POST
    {"4319", "4319", kNoWild, {Xv(30)}},                                   // RTN TO PHONE
    {"4320", "4320", kNoWild, {Xv(35)}},                                   // SRV DESCRIPTION
    {"4321", "4323", kNoWild, {N(1)}},                                     // DANGEROUS GOODS, AUTH LEAVE, SIG
    {"4324", "4325", kNoWild, {N(10, Rule::kDate)}},                       // NBEF / NAFT DEL DT
    {"4326", "4326", kNoWild, {kDate6}},                                   // REL DATE
    {"4330", "4333", kNoWild, {N(6), Optional({Cset::kMinus, 1, 1})}},     // MAX/MIN TEMP F/C
    {"7001", "7001", kNoWild, {N(13)}},                                    // NSN
    {"7002", "7002", kNoWild, {Xv(30)}},                                   // MEAT CUT
    {"7003", "7003", kNoWild, {N(10, Rule::kDate)}},                       // EXPIRY TIME
    {"7004", "7004", kNoWild, {Nv(4)}},                                    // ACTIVE POTENCY
    {"7005", "7005", kNoWild, {Xv(12)}},                                   // CATCH AREA
    {"7006", "7006", kNoWild, {kDate6}},                                   // FIRST FREEZE DATE
    {"7007", "7007", kNoWild, {kDate6, Optional(kDate6)}},                 // HARVEST DATE
    {"7008", "7008", kNoWild, {Xv(3)}},                                    // AQUATIC SPECIES
    {"7009", "7009", kNoWild, {Xv(10)}},                                   // FISHING GEAR TYPE
    {"7010", "7010", kNoWild, {Xv(2)}},                                    // PROD METHOD
    {"7011", "7011", kNoWild, {kDate6, Optional(N(4))}},                   // TEST BY DATE
    {"7020", "7022", kNoWild, {Xv(20)}},                                   // REFURB LOT, FUNC STAT, REV STAT
    {"7023", "7023", kNoWild, {Xv(30)}},                                   // GIAI - ASSEMBLY
    {"703",  "703",  '9',     {N(3), Xv(27)}},                             // PROCESSOR # s
    {"7040", "7040", kNoWild, {N(1), X(3)}},                               // UIC+EXT
    {"7041", "7041", kNoWild, {Xv(4)}},                                    // UFRGT UNIT TYPE
    {"710",  "716",  kNoWild, {Xv(20)}},                                   // NHRN PZN ... NHRN AIC
    {"723",  "723",  '9',     {X(2), Xv(28)}},                             // CERT # s
    {"7240", "7240", kNoWild, {Xv(20)}},                                   // PROTOCOL
    {"7241", "7241", kNoWild, {N(2)}},                                     // AIDC MEDIA TYPE
    {"7242", "7242", kNoWild, {Xv(25)}},                                   // VCN
    {"7250", "7250", kNoWild, {N(8)}},                                     // DOB (YYYYMMDD)
    {"7251", "7251", kNoWild, {N(12)}},                                    // DOB TIME
    {"7252", "7252", kNoWild, {N(1)}},                                     // BIO SEX
    {"7253", "7254", kNoWild, {Xv(40)}},                                   // FAMILY NAME, GIVEN NAME
    {"7255", "7255", kNoWild, {Xv(10)}},                                   // SUFFIX
    {"7256", "7256", kNoWild, {Xv(90)}},                                   // FULL NAME
    {"7257", "7257", kNoWild, {Xv(70)}},                                   // PERSON ADDR
    {"7258", "7258", kNoWild, {N(1), X(1), N(1)}},                         // BIRTH SEQUENCE
    {"7259", "7259", kNoWild, {Xv(40)}},                                   // BABY
    {"8001", "8001", kNoWild, {N(14)}},                                    // DIMENSIONS
    {"8002", "8002", kNoWild, {Xv(20)}},                                   // CMT No.
    // GRAI: a zero, the 13-digit asset type with its check digit, an optional serial. The check digit of
    // the 14 digits is that of the 13, the leading zero weighing nothing.
    {"8003", "8003", kNoWild, {N(14, Rule::kCheckDigit), Optional(Xv(16))}},
    {"8004", "8004", kNoWild, {Xv(30)}},                                   // GIAI
    {"8005", "8005", kNoWild, {N(6)}},                                     // PRICE PER UNIT
    {"8006", "8006", kNoWild, {N(14, Rule::kCheckDigit), N(2), N(2)}},     // ITIP
    {"8007", "8007", kNoWild, {Xv(34)}},                                   // IBAN
    {"8008", "8008", kNoWild, {N(8, Rule::kDate), Optional(Nv(4))}},       // PROD TIME
    {"8009", "8009", kNoWild, {Xv(50)}},                                   // OPTSEN
    {"8010", "8010", kNoWild, {Xv(30, Cset::kY)}},                         // CPID
    {"8011", "8011", kNoWild, {Nv(12)}},                                   // CPID SERIAL
    {"8012", "8012", kNoWild, {Xv(20)}},                                   // VERSION
    {"8013", "8013", kNoWild, {Xv(25)}},                                   // GMN
    {"8017", "8018", kNoWild, {N(18, Rule::kCheckDigit)}},                 // GSRN - PROVIDER, - RECIPIENT
    {"8019", "8019", kNoWild, {Nv(10)}},                                   // SRIN
    {"8020", "8020", kNoWild, {Xv(25)}},                                   // REF No.
    {"8026", "8026", kNoWild, {N(14, Rule::kCheckDigit), N(2), N(2)}},     // ITIP CONTENT
    {"8030", "8030", kNoWild, {Xv(90, Cset::kZ)}},                         // DIGSIG
    {"8110", "8110", kNoWild, {Xv(70)}},                                   // coupon code
    {"8111", "8111", kNoWild, {N(4)}},                                     // POINTS
    {"8112", "8112", kNoWild, {Xv(70)}},                                   // paperless coupon code
    {"8200", "8200", kNoWild, {Xv(70)}},                                   // PRODUCT URL
    {"90",   "90",   kNoWild, {Xv(30)}},                                   // INTERNAL
    {"91",   "99",   kNoWild, {Xv(90)}},                                   // INTERNAL
});
// clang-format on

// The AI prefixes whose element has a predefined length, so that no separator needs to follow it
// (GS1 General Specifications, Figure 7.8.5-2), with that length, AI included. The figure's entries 04,
// 14, 18 and 19 are reserved (no AI uses them yet) and are kept so that a future AI there keeps its rule.
// Its entry 23 is left out: it was made for a withdrawn fixed-length family, and the one AI beginning
// with 23 today, 235, is variable, so a reader needs the separator after it.
struct Predefined {
    std::string_view prefix;
    int length;
};
inline constexpr std::array kPredefined = std::to_array<Predefined>({
    {"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},  {"12", 8}, {"13", 8},
    {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},  {"18", 8},  {"19", 8},  {"20", 4}, {"31", 10},
    {"32", 10}, {"33", 10}, {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16},
});

// The predefined length of the AI's element, AI included, or 0 when a separator must end its value.
constexpr int PredefinedLength(std::string_view ai) {
    for (const Predefined& p : kPredefined)
        if (ai.starts_with(p.prefix)) return p.length;
    return 0;
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), IsDigit);
}

// The index of the row of an AI written as 2 to 4 digits, or -1 when the AI is not defined. (An index
// rather than a pointer: some compilers cannot compare pointers in constant expressions under sanitizers.)
constexpr int AiIndex(std::string_view ai) {
    const auto after =
        std::upper_bound(kAiTable.begin(), kAiTable.end(), ai,
                         [](std::string_view key, const AiRow& row) { return key < row.first; });
    if (after == kAiTable.begin()) return -1;
    const AiRow& row = *(after - 1);
    if (ai.size() != static_cast<std::size_t>(row.AiLength())) return -1;
    const std::string_view stem = ai.substr(0, row.first.size());
    if (stem < row.first || stem > row.last) return -1;
    if (row.wild_max != kNoWild && ai.back() > row.wild_max) return -1;
    return static_cast<int>(after - 1 - kAiTable.begin());
}

// The row of an AI, or nullptr when the AI is not defined.
inline const AiRow* FindAi(std::string_view ai) {
    const int index = AiIndex(ai);
    return index < 0 ? nullptr : &kAiTable[index];
}

// ---- What the table must hold, checked at compile time.

constexpr bool RowIsWellFormed(const AiRow& r) {
    if (r.first.size() != r.last.size() || r.first > r.last) return false;
    if (!AllDigits(r.first) || !AllDigits(r.last)) return false;
    if (r.AiLength() < 2 || r.AiLength() > 4) return false;
    if (r.wild_max != kNoWild && (r.first.size() != 3 || !IsDigit(r.wild_max))) return false;
    const int n = r.FieldCount();
    for (int k = 0; k < n; ++k)  // no gaps
        if (!r.fields[k].Present()) return false;
    // Only the last field may vary or be left out: the others split the value by position.
    for (int k = 0; k < n; ++k) {
        const Field& f = r.fields[k];
        if (f.min < 1 || f.min > f.max) return false;
        if (k + 1 < n && (f.min != f.max || f.optional)) return false;
        if (f.rule != Rule::kNone && (f.cset != Cset::kN || f.min != f.max)) return false;
        if (f.rule == Rule::kDate && f.max < 6) return false;
        if (f.rule == Rule::kCheckDigit && f.max < 2) return false;
    }
    return r.MaxLength() <= 90;
}

constexpr bool TableIsSortedAndDisjoint() {
    for (std::size_t i = 0; i < kAiTable.size(); ++i) {
        if (!RowIsWellFormed(kAiTable[i])) return false;
        // Disjoint, and no AI a prefix of another: a reader could not tell where such an AI ends.
        if (i > 0 && (kAiTable[i - 1].last >= kAiTable[i].first ||
                      kAiTable[i].first.starts_with(kAiTable[i - 1].last)))
            return false;
    }
    return true;
}
static_assert(TableIsSortedAndDisjoint());

// The first two digits of an AI fix how many digits the AI has, so that a reader can take it from the
// data: every row with the same two leading digits has the same AI length.
constexpr bool AiLengthFollowsPrefix() {
    for (const AiRow& a : kAiTable)
        for (const AiRow& b : kAiTable)
            if ((a.first.substr(0, 2) == b.first.substr(0, 2) ||
                 a.last.substr(0, 2) == b.last.substr(0, 2)) &&
                a.AiLength() != b.AiLength())
                return false;
    return true;
}
static_assert(AiLengthFollowsPrefix());

// Every AI of a predefined-length prefix has that length, and no row mixes such prefixes with others.
constexpr bool PredefinedLengthsAgree() {
    for (const AiRow& r : kAiTable) {
        const int length = PredefinedLength(r.first);
        for (int prefix = (r.first[0] - '0') * 10 + (r.first[1] - '0');
             prefix <= (r.last[0] - '0') * 10 + (r.last[1] - '0'); ++prefix) {
            const char two[2] = {static_cast<char>('0' + prefix / 10), static_cast<char>('0' + prefix % 10)};
            if (PredefinedLength(std::string_view(two, 2)) != length) return false;
        }
        if (length != 0 && (!r.FixedLength() || r.AiLength() + r.MaxLength() != length)) return false;
    }
    return true;
}
static_assert(PredefinedLengthsAgree());

constexpr int kLastRow = static_cast<int>(kAiTable.size()) - 1;
static_assert(AiIndex("00") == 0 && AiIndex("99") == kLastRow && AiIndex("9999") < 0 && AiIndex("") < 0);
static_assert(AiIndex("3105") >= 0 && AiIndex("3106") < 0 && AiIndex("3172") < 0);
static_assert(AiIndex("310") < 0 && AiIndex("31") < 0 && AiIndex("30") >= 0);
static_assert(AiIndex("7039") >= 0 && AiIndex("703") < 0 && AiIndex("7239") >= 0);
static_assert(AiIndex("3943") >= 0 && AiIndex("3944") < 0);
static_assert(kAiTable[AiIndex("417")].fields[0].rule == Rule::kCheckDigit && AiIndex("418") < 0);

}  // namespace informula::barcode::gs1
