// A host that runs a report over records it holds in memory: a definition built in C++, the walk, and
// the band rows received one by one. Exits 0 when every band row is the expected one.
#include <informula/report/definition.h>
#include <informula/report/report_walk.h>
#include <informula/values.h>

#include <cstdio>
#include <string>
#include <vector>

int main() {
    using namespace informula;
    using namespace informula::report;
    SelectSpanishWindows1252();

    // Three records: Acme twice, then Bravo, with PRECIO as a decimal of 2 places.
    auto rows = MakeArray();
    const struct {
        const char* cliente;
        int cantidad;
        double precio;
    } lines[] = {{"Acme", 100, 0.25}, {"Acme", 250, 0.10}, {"Bravo", 2, 12.50}};
    for (const auto& l : lines)
        rows->Append(Value(MakeHash(
            {{"CLIENTE", l.cliente}, {"CANTIDAD", l.cantidad}, {"PRECIO", Value::Dec(l.precio, 2)}})));

    Definition d;
    // One group on CLIENTE that starts a new page at each change; its header upper-cases the name
    // and its footer totals PRECIO * CANTIDAD.
    d.groups.push_back({.name = "CLIENTE",
                        .key = "CLIENTE",
                        .new_page = true,
                        .header = {{"NOMBRE", "Upper(CLIENTE)"}},
                        .footer = {{"TOTAL", "Sum(PRECIO * CANTIDAD)"}}});
    d.detail = {{"IMPORTE", "PRECIO * CANTIDAD"}, {"PAGINA", "Page()"}};
    d.summary = {{"TOTAL", "Sum(PRECIO * CANTIDAD)"}, {"PAGINAS", "Pages()"}};
    // An empty text means the definition is accepted; otherwise the problem is printed and the
    // walk is never started.
    if (const std::string problem = CheckDefinition(d); !problem.empty()) {
        std::printf("definition: %s\n", problem.c_str());
        return 1;
    }

    struct Lines final : BandSink {
        std::vector<std::string> got;
        // Each band row becomes its band name followed by the text of each value, in the order the
        // band's expressions were declared.
        void Row(const BandRow& row, const std::vector<Value>& values) override {
            std::string line(BandName(row.band));
            for (const Value& v : values) line += " " + ValueToText(v);
            got.push_back(line);
        }
    } sink;
    WalkReport(d, rows, sink);

    // Acme: 100 * 0.25 = 25 and 250 * 0.10 = 25, footer 50, page 1; Bravo: 2 * 12.50 = 25 on page
    // 2 because of new_page; summary 75 over 2 pages.
    const std::vector<std::string> want = {"groupHeader ACME", "detail 25 1",       "detail 25 1",
                                           "groupFooter 50",   "groupHeader BRAVO", "detail 25 2",
                                           "groupFooter 25",   "summary 75 2"};
    int failures = 0;
    // Runs to the longer of the two lists, so a missing or an extra band row shows as (none)
    // instead of going unnoticed.
    for (std::size_t k = 0; k < want.size() || k < sink.got.size(); ++k) {
        const std::string got = k < sink.got.size() ? sink.got[k] : "(none)";
        const std::string expected = k < want.size() ? want[k] : "(none)";
        if (got != expected) {
            std::printf("band row %zu: expected <%s>, got <%s>\n", k, expected.c_str(), got.c_str());
            ++failures;
        }
    }
    std::printf("report host: %s\n", failures == 0 ? "ok" : "FAILED");
    return failures;
}
