// The JSON Lines session, op by op, and the built binary end to end.
#include "session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "run_binary.h"

namespace informula::cli {
namespace {

// A single Session runs every case in order, so state carries from one case to the next. The error
// from NOPE stays through the following "eval" and is cleared only by "evaluar". After "end",
// Upper answers as an unimplemented function.
TEST(Session, Ops) {
    Session s(TextMode::Windows1252);
    struct Case {
        const char* request;
        const char* answer;
    };
    // A request without "op" is evaluated like "eval". The key "omemquery.precio" in vars matches
    // OMEMQUERY.PRECIO regardless of case, and 10/4 keeps two places, "2.50". The kind letters are
    // N, C and L, plus H for barcode records. A logical result's text is "1" under eval but ""
    // under evaluar. "@E" in Transform swaps the separators: 1234.5 becomes "1.234,50". Str's
    // error text in "call" leaves lastError empty.
    const Case cases[] = {
        {R"j({"formula":"1 + 2"})j", R"j({"kind":"N","text":"3","display":"3","value":3,"lastError":""})j"},
        {R"j({"op":"eval","formula":"10 / 4"})j",
         R"j({"kind":"N","text":"2.50","display":"2.50","value":2.50,"lastError":""})j"},
        {R"j({"op":"eval","formula":"OMEMQUERY.PRECIO * 2","vars":{"omemquery.precio":1.25}})j",
         R"j({"kind":"N","text":"2.50","display":"2.50","value":2.50,"lastError":""})j"},
        {R"j({"op":"eval","formula":5})j",
         R"j({"kind":"N","text":"5","display":"5","value":5,"lastError":""})j"},
        {R"j({"op":"eval","formula":"Upper(Left('ñandú', 3))"})j",
         R"j({"kind":"C","text":"ÑAN","display":"ÑAN","value":"ÑAN","lastError":""})j"},
        {R"j({"op":"eval","formula":"NOPE"})j",
         R"j({"kind":"C","text":"[Variable no encontrada: NOPE]","display":"[Variable no encontrada: NOPE]","value":"[Variable no encontrada: NOPE]","lastError":"[Variable no encontrada: NOPE]"})j"},
        // The last error stays until Evaluar or resetError.
        {R"j({"op":"eval","formula":"1 == 1"})j",
         R"j({"kind":"L","text":"1","display":"true","value":true,"lastError":"[Variable no encontrada: NOPE]"})j"},
        {R"j({"op":"evaluar","formula":"1 == 2"})j",
         R"j({"kind":"L","text":"","display":"false","value":false,"lastError":""})j"},
        {R"j({"op":"text","formula":"'a' + 1"})j",
         R"j({"kind":"C","text":"a1","display":"a1","value":"a1","lastError":""})j"},
        {R"j({"op":"condition","condition":"X > 1","vars":{"X":2}})j", R"j({"lVisible":true,"cMotivo":""})j"},
        {R"j({"op":"condition","condition":"NO"})j", R"j({"lVisible":false,"cMotivo":"condicion falsa"})j"},
        {R"j({"op":"call","name":"upper","args":["abc"]})j",
         R"j({"kind":"C","text":"ABC","display":"ABC","value":"ABC","lastError":""})j"},
        {R"j({"op":"call","name":"Transform","args":[1234.5,"@E 9,999.99"]})j",
         R"j({"kind":"C","text":"1.234,50","display":"1.234,50","value":"1.234,50","lastError":""})j"},
        {R"j({"op":"call","name":"Str","args":[{"$date":"2024-01-15"}]})j",
         R"j({"kind":"C","text":"[Funcion Str no valida]","display":"[Funcion Str no valida]","value":"[Funcion Str no valida]","lastError":""})j"},
        {R"j({"op":"options","options":{"detectarCircularidad":true}})j", R"j({"ok":true})j"},
        {R"j({"op":"clearCache"})j", R"j({"ok":true})j"},
        {R"j({"op":"resetError"})j", R"j({"ok":true})j"},
        {R"j({"op":"new"})j", R"j({"ok":true})j"},
        {R"j({"op":"frobnicate"})j", R"j({"error":"unknown op \"frobnicate\""})j"},
        {R"j([1,2])j", R"j({"error":"a request must be a JSON object"})j"},
        {R"j({"op":"end"})j", R"j({"ok":true})j"},
        {R"j({"op":"eval","formula":"Upper('a')"})j",
         R"j({"kind":"C","text":"[Funcion no implementada: UPPER]","display":"[Funcion no implementada: UPPER]","value":"[Funcion no implementada: UPPER]","lastError":"[Funcion no implementada: UPPER]"})j"},
    };
    // Answers are compared as whole strings, so key order and number text must match exactly.
    for (const Case& c : cases) EXPECT_EQ(s.Handle(c.request), c.answer) << c.request;
}

// Only nIndiceRegistro is given; the answer carries every other field at its default value, with 2
// merged in.
TEST(Session, StateIsMergedOverTheDefaults) {
    Session s(TextMode::Windows1252);
    EXPECT_EQ(
        s.Handle(R"j({"op":"state","state":{"nIndiceRegistro":2}})j"),
        R"j({"ok":true,"state":{"nPaginaActual":1,"nTotalPaginas":1,"lTotalPaginasConocido":true,)j"
        R"j("lLastPageDisponible":true,"nIndiceRegistro":2,"nTotalRegistros":0,"hRegistroAnterior":{},)j"
        R"j("hRegistroSiguiente":{},"hPaginacionPorClave":{}}})j");
}

// A barcode with no type answers an H record whose value holds only tipo and an error. EAN-13
// turns the twelve digits 400638133393 into thirteen, 4006381333931.
TEST(Session, BarcodeAnswersTheRecord) {
    Session s(TextMode::Windows1252);
    EXPECT_EQ(
        s.Handle(R"j({"op":"barcode","value":"123"})j"),
        R"j({"kind":"H","text":"","display":"","value":{"tipo":"barcode","error":"Funcion Barcode no valida"},"lastError":""})j");
    const std::string ean = s.Handle(R"j({"op":"barcode","value":"400638133393","type":"EAN-13"})j");
    EXPECT_NE(ean.find(R"j("barcodeTipo":"EAN13")j"), std::string::npos) << ean;
    EXPECT_NE(ean.find("4006381333931"), std::string::npos) << ean;
    // "options" selects the full standards: 400 bytes at level M is past the classic QR.
    const std::string url(400, 'u');
    // The 400-byte value with the ECC option still gives a QR record. An unknown ECC level, Z,
    // gives an error record with empty barcodeTipo and texto instead.
    const std::string qr =
        s.Handle(R"j({"op":"barcode","type":"QR","options":{"ecc":"M"},"value":")j" + url + "\"}");
    EXPECT_NE(qr.find(R"j("barcodeTipo":"QR")j"), std::string::npos) << qr.substr(0, 200);
    EXPECT_EQ(s.Handle(R"j({"op":"barcode","value":"x","type":"QR","options":{"ecc":"Z"}})j"),
              R"j({"kind":"H","text":"","display":"","value":{"tipo":"barcode","barcodeTipo":"","texto":"",)j"
              R"j("error":"La opcion ecc admite L, M, Q o H."},"lastError":""})j");
}

// IIF(field == constant, field, 0) is reported as simple and falseIsZero. Each record gets its own
// result: FAMILIA A gives condition true and value 12.50, and B gives false and 0.
TEST(Session, AccumulatorRunsTheReducedPlanPerRecord) {
    Session s(TextMode::Windows1252);
    EXPECT_EQ(
        s.Handle(R"j({"op":"accumulator","formula":"IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO, 0)",)j"
                 R"j("records":[{"OMEMQUERY.FAMILIA":"A","OMEMQUERY.PRECIO":12.50},)j"
                 R"j({"OMEMQUERY.FAMILIA":"B","OMEMQUERY.PRECIO":3}]})j"),
        R"j({"simple":true,"falseIsZero":true,"results":[{"condition":true,"value":12.50},)j"
        R"j({"condition":false,"value":0}]})j");
    // Not the simple shape: a function call as the condition.
    EXPECT_EQ(s.Handle(R"j({"op":"accumulator","formula":"IIF(Upper(X) == 'A', 1, 0)","records":[]})j"),
              R"j({"simple":false,"falseIsZero":false,"results":[]})j");
}

// A cut-off line answers an error, and the next request is evaluated as usual.
TEST(Session, MalformedLineAnswersAnErrorAndTheSessionGoesOn) {
    Session s(TextMode::Windows1252);
    EXPECT_NE(s.Handle("{\"op\":").find("\"error\":\"invalid JSON"), std::string::npos);
    EXPECT_EQ(s.Handle(R"j({"formula":"2 * 3"})j"),
              R"j({"kind":"N","text":"6","display":"6","value":6,"lastError":""})j");
}

using testing_support::RunBinary;

// --files-root confines LoadFile to one folder, in a session (also after "new") and in eval.
// A cut-off evaluation says why; a huge last error is answered cut with a marker, in its own answer and in
// every later one, while the evaluator keeps the whole text.
TEST(Session, CutsAreNamedAndHugeErrorsAnsweredShort) {
    // Upper nested 3000 deep goes past the evaluator's depth limit. The answer then ends with a
    // "cut":"depth" key, which a later plain "1" does not carry.
    Session s(TextMode::Windows1252);
    std::string nested;
    for (int k = 0; k < 3000; ++k) nested += "Upper(";
    nested += "1";
    for (int k = 0; k < 3000; ++k) nested += ")";
    EXPECT_NE(s.Handle(R"j({"op":"eval","formula":")j" + nested + R"j("})j").find(R"j(,"cut":"depth"})j"),
              std::string::npos);
    EXPECT_EQ(s.Handle(R"j({"op":"eval","formula":"1"})j").find("\"cut\""), std::string::npos);

    // The name in the message is 100,000 X's, so lastError is over 64 KiB. Both answers must cut
    // it with a " more bytes]" marker and keep the part from "lastError" under 66<<10 = 67,584
    // bytes. The later answer repeats the error because lastError persists.
    const std::string missing(100'000, 'X');  // [Variable no encontrada: XXX...]: over 64 KiB
    const std::string first = s.Handle(R"j({"op":"eval","formula":")j" + missing + R"j("})j");
    const std::string later = s.Handle(R"j({"op":"eval","formula":"2"})j");
    for (const std::string& answer : {first, later}) {
        const std::size_t at = answer.find("\"lastError\":");
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(answer.find(" more bytes]\"", at), std::string::npos);
        EXPECT_LT(answer.size() - at, std::size_t{66} << 10);
    }
    // The whole later answer must stay under 70<<10 = 71,680 bytes.
    EXPECT_LT(later.size(), std::size_t{70} << 10);
}

TEST(Binary, FilesRootConfinesFileReads) {
    namespace fs = std::filesystem;
    // The process id makes the folder name unique to this run. The outside file sits next to the
    // folder and is reached through "../".
    const fs::path root = fs::temp_directory_path() / ("informula_root_" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::ofstream(root / "inside.txt") << "in";
    std::ofstream(root.parent_path() / (root.filename().string() + "_outside.txt")) << "out";
    const std::string outside = "../" + root.filename().string() + "_outside.txt";

    // LoadFile returns its second argument, 'none', when the read is refused, so a refused path
    // prints "none" rather than failing.
    int code = 0;
    const std::string flag = " --files-root " + root.string();
    EXPECT_EQ(RunBinary("eval \"LoadFile('inside.txt', 'none')\"" + flag, "", code), "in\n");
    EXPECT_EQ(RunBinary("eval \"LoadFile('" + outside + "', 'none')\"" + flag, "", code), "none\n");
    const std::string request = "{\"formula\":\"LoadFile('" + outside + "', 'none')\"}\n";
    // The session after "new" still refuses the outside file, so the root outlives a reset.
    EXPECT_EQ(
        RunBinary("session" + flag, request + "{\"op\":\"new\"}\n" + request, code),
        "{\"kind\":\"C\",\"text\":\"none\",\"display\":\"none\",\"value\":\"none\",\"lastError\":\"\"}\n"
        "{\"ok\":true}\n"
        "{\"kind\":\"C\",\"text\":\"none\",\"display\":\"none\",\"value\":\"none\",\"lastError\":\"\"}\n");
    // Removes the root folder and the sibling outside file.
    fs::remove_all(root);
    fs::remove(root.parent_path() / (root.filename().string() + "_outside.txt"));
}

TEST(Binary, EvalAndSession) {
    int code = 0;
    // The --vars key "x" matches the formula's X regardless of case, so 5 > 1 gives 'big'.
    EXPECT_EQ(RunBinary("eval \"IIF(X > 1, 'big', 'small')\" --vars '{\"x\":5}'", "", code), "big\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(RunBinary("eval --json 10/4", "", code),
              "{\"kind\":\"N\",\"text\":\"2.50\",\"display\":\"2.50\",\"value\":2.50,\"lastError\":\"\"}\n");
    // An unknown variable prints its error text and still exits 0.
    EXPECT_EQ(RunBinary("eval MISSING", "", code), "[Variable no encontrada: MISSING]\n");
    EXPECT_EQ(code, 0);  // an error text is a value
    // Malformed --vars JSON exits with code 2 and a message that names the option; an unknown
    // command also exits with 2.
    EXPECT_NE(RunBinary("eval 1 --vars '{'", "", code).find("--vars"), std::string::npos);
    EXPECT_EQ(code, 2);
    RunBinary("frobnicate", "", code);
    EXPECT_EQ(code, 2);
    // --bytes treats text as raw bytes, so Chr(255) and Chr(128) reach JSON as U+00FF and U+0080,
    // the UTF-8 bytes c3 bf and c2 80.
    EXPECT_EQ(RunBinary("eval --bytes \"Chr(255) + Chr(128)\" --json", "", code),
              "{\"kind\":\"C\",\"text\":\"\xc3\xbf\xc2\x80\",\"display\":\"\xc3\xbf\xc2\x80\",\"value\":"
              "\"\xc3\xbf\xc2\x80\",\"lastError\":\"\"}\n");

    // Four input lines give three answers. The blank line gets no answer, the invalid line gets an
    // error record, and the session goes on to exit 0.
    EXPECT_EQ(RunBinary("session", "{\"formula\":\"1+1\"}\nnot json\n\n{\"formula\":\"3\"}\n", code),
              "{\"kind\":\"N\",\"text\":\"2\",\"display\":\"2\",\"value\":2,\"lastError\":\"\"}\n"
              "{\"error\":\"invalid JSON at byte 2: syntax error while parsing value - invalid literal; last "
              "read: 'no'\"}\n"
              "{\"kind\":\"N\",\"text\":\"3\",\"display\":\"3\",\"value\":3,\"lastError\":\"\"}\n");
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace informula::cli
