// What a host program does with informula: a formula over a record, a host function, a barcode, and UTF-8
// at the edge. Exits 0 when every answer is the expected one.
#include <informula/barcode.h>
#include <informula/engine/evaluador_formulas.h>
#include <informula/engine/variables.h>
#include <informula/values.h>
#include <informula/version.h>

#include <cstdio>
#include <string>

int main() {
    using namespace informula;
    // Called before anything else so that the Windows-1252 text mode used by FromUtf8 and ToUtf8
    // below agrees with the session.
    SelectSpanishWindows1252();
    int failures = 0;
    // Each mismatch is printed and counted; main returns the count, so the exit status is 0 only
    // when every expectation held.
    auto expect = [&failures](const std::string& got, const std::string& want) {
        if (got != want) {
            std::printf("expected <%s>, got <%s>\n", want.c_str(), got.c_str());
            ++failures;
        }
    };

    auto ev = TEvaluadorFormulas::New();
    ev->Create();
    // Doble answers nil when it has no argument or the first is no number; otherwise it doubles
    // it, so Doble(21) gives the text 42.
    ev->DefineFunction("Doble", [](std::span<const Value> args) {
        return args.empty() || !args[0].IsNumber() ? Value()
                                                   : Value(Multiply(args[0].AsNumber(), Number::Int(2)));
    });
    std::string error;
    const Value record(MakeHash({{"OMEMQUERY.FAMILIA", "A"},
                                 {"OMEMQUERY.NOMBRE", *FromUtf8("ñandú", TextMode::Windows1252, error)}}));
    expect(ev->EvaluarTexto(Value("Doble(21)"), record), "42");
    expect(ToUtf8(ev->EvaluarTexto(Value("Upper(OMEMQUERY.NOMBRE)"), record), TextMode::Windows1252),
           "ÑANDÚ");
    // The key is stored upper-cased but asked for in lower case, so this expects FindVariable to
    // match names regardless of case.
    expect(FindVariable(record, "omemquery.familia")->AsText(), "A");
    ev->End();

    const Value qr = TBarcodeUtil::New().Crear(Value("HELLO"), Value("QR"));
    expect(qr.AsHash().Find("matriz") != nullptr ? "matrix" : "none", "matrix");
    std::printf("informula %s: %s\n", INFORMULA_VERSION, failures == 0 ? "ok" : "FAILED");
    return failures;
}
