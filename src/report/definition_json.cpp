// A definition from its JSON form. Each reader names the place it reads, so that every error says where
// in the file it is.
#include <string_view>

#include "informula/report/definition.h"
#include "page_sizes.h"

namespace informula::report {

namespace {

// Where a reader is in the file, as a JSON path: groups[1].key.
std::string At(const std::string& place, std::string_view key) {
    // For example, At("", "title") gives "title" and At("data", "path") gives "data.path". Array
    // indices are appended by the callers.
    return place.empty() ? std::string(key) : place + "." + std::string(key);
}

class Reader {
  public:
    explicit Reader(std::string& error) : error_(error) {}

    // Fail always returns false, so a caller can return its result directly. An empty place names
    // the definition as a whole.
    bool Fail(const std::string& place, const std::string& message) {
        error_ = (place.empty() ? std::string("the definition") : place) + ": " + message;
        return false;
    }

    // An object whose keys are all among `known`.
    bool Object(const Value& v, const std::string& place, std::initializer_list<std::string_view> known) {
        if (!v.IsHash()) return Fail(place, "expected an object");
        for (const auto& e : v.AsHash()) {
            // A key that is not text is reported as an unknown key with an empty name.
            const std::string key = e.key.IsText() ? e.key.AsText() : std::string();
            bool ok = false;
            for (std::string_view k : known) ok = ok || key == k;
            if (!ok) return Fail(At(place, key), "unknown key");
        }
        return true;
    }

    bool Text(const Value& v, const std::string& place, std::string& out) {
        if (!v.IsText()) return Fail(place, "expected a string");
        out = v.AsText();
        return true;
    }

    bool Logical(const Value& v, const std::string& place, bool& out) {
        if (!v.IsLogical()) return Fail(place, "expected true or false");
        out = v.AsLogical();
        return true;
    }

    // {NAME: FORMULA, ...} in the file's order.
    bool Columns(const Value& v, const std::string& place, std::vector<FormulaColumn>& out) {
        if (!v.IsHash()) return Fail(place, "expected an object of NAME: formula");
        for (const auto& e : v.AsHash()) {
            FormulaColumn c;
            c.name = e.key.IsText() ? e.key.AsText() : std::string();
            if (!Text(e.value, At(place, c.name), c.text)) return false;
            out.push_back(std::move(c));
        }
        return true;
    }

    bool Data(const Value& v, const std::string& place, DataSource& out) {
        // A key that is absent leaves the option it sets as it was in `out`.
        if (!Object(v, place, {"path", "format", "delimiter", "encoding", "textColumns"})) return false;
        const Hash& h = v.AsHash();
        if (const Value* p = h.Find("path"); p && !Text(*p, At(place, "path"), out.path)) return false;
        std::string text;
        if (const Value* f = h.Find("format")) {
            if (!Text(*f, At(place, "format"), text)) return false;
            if (text == "csv")
                out.options.format = DataFormat::Csv;
            else if (text == "json")
                out.options.format = DataFormat::JsonArray;
            else if (text == "jsonl")
                out.options.format = DataFormat::JsonLines;
            else
                return Fail(At(place, "format"), "expected \"csv\", \"json\" or \"jsonl\"");
        }
        if (const Value* d = h.Find("delimiter")) {
            if (!Text(*d, At(place, "delimiter"), text)) return false;
            // A delimiter must be exactly one byte that is not a quote, LF or CR. A character that
            // takes two bytes in UTF-8 therefore fails.
            if (text.size() != 1 || text == "\"" || text == "\n" || text == "\r")
                return Fail(At(place, "delimiter"),
                            "expected one character other than a quote or a line break");
            out.options.delimiter = text[0];
        }
        if (const Value* e = h.Find("encoding")) {
            if (!Text(*e, At(place, "encoding"), text)) return false;
            // Only these two spellings of each encoding are accepted.
            if (text == "utf-8" || text == "UTF-8")
                out.options.encoding = DataEncoding::Utf8;
            else if (text == "windows-1252" || text == "Windows-1252")
                out.options.encoding = DataEncoding::Windows1252;
            else
                return Fail(At(place, "encoding"), "expected \"utf-8\" or \"windows-1252\"");
        }
        if (const Value* t = h.Find("textColumns")) {
            if (!t->IsArray()) return Fail(At(place, "textColumns"), "expected an array of column names");
            const auto& items = t->AsArray().items;
            // Each name is appended before it is read, so a failing item leaves an empty name
            // behind. The whole read fails anyway.
            for (std::size_t k = 0; k < items.size(); ++k)
                if (!Text(items[k], At(place, "textColumns") + "[" + std::to_string(k) + "]",
                          out.options.text_columns.emplace_back()))
                    return false;
        }
        return true;
    }

    // Groups are appended in the file's order, outermost first.
    bool Groups(const Value& v, const std::string& place, std::vector<Group>& out) {
        if (!v.IsArray()) return Fail(place, "expected an array of groups, outermost first");
        const auto& items = v.AsArray().items;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const std::string here = place + "[" + std::to_string(k) + "]";
            if (!Object(items[k], here, {"name", "key", "newPage"})) return false;
            const Hash& h = items[k].AsHash();
            Group& g = out.emplace_back();
            const Value* name = h.Find("name");
            const Value* key = h.Find("key");
            if (name == nullptr) return Fail(here, "a group needs a \"name\"");
            if (!Text(*name, At(here, "name"), g.name)) return false;
            // A group named after a field needs no key of its own.
            g.key = g.name;
            if (key != nullptr && !Text(*key, At(here, "key"), g.key)) return false;
            if (const Value* n = h.Find("newPage"); n && !Logical(*n, At(here, "newPage"), g.new_page))
                return false;
        }
        return true;
    }

    // {GROUP: {NAME: FORMULA}}: the bands of groups already read.
    bool GroupBands(const Value& v, const std::string& place, std::vector<Group>& groups, bool header) {
        if (!v.IsHash()) return Fail(place, "expected an object of GROUP: {NAME: formula}");
        for (const auto& e : v.AsHash()) {
            const std::string name = e.key.IsText() ? e.key.AsText() : std::string();
            Group* group = nullptr;
            for (Group& g : groups)
                if (g.name == name) group = &g;
            if (group == nullptr) return Fail(At(place, name), "no group of that name in \"groups\"");
            if (!Columns(e.value, At(place, name), header ? group->header : group->footer)) return false;
        }
        return true;
    }

  private:
    // The caller's string, written on each failure; the Reader must not outlive it.
    std::string& error_;
};

}  // namespace

// Keys are read in this fixed order, not the file's order. So "groups" is always read before
// "groupHeader" and "groupFooter", and when the file has several faults, the first one in this
// order is the one reported.
std::optional<Definition> DefinitionFromValue(const Value& json, std::string& error) {
    Reader r(error);
    if (!r.Object(json, "",
                  {"title", "data", "groups", "rowsPerPage", "variables", "detail", "groupHeader",
                   "groupFooter", "summary", "detailSums", "pageSize"}))
        return std::nullopt;
    const Hash& h = json.AsHash();
    Definition d;
    if (const Value* v = h.Find("title"); v && !r.Text(*v, "title", d.title)) return std::nullopt;
    if (const Value* v = h.Find("data"); v && !r.Data(*v, "data", d.data)) return std::nullopt;
    if (const Value* v = h.Find("groups"); v && !r.Groups(*v, "groups", d.groups)) return std::nullopt;
    if (const Value* v = h.Find("rowsPerPage")) {
        // A number that is not whole, or is negative, fails.
        if (!v->IsInt() || v->AsNumber().i < 0) {
            r.Fail("rowsPerPage", "expected a whole number, 0 or more");
            return std::nullopt;
        }
        d.rows_per_page = v->AsNumber().i;
    }
    if (const Value* v = h.Find("variables"); v && !r.Columns(*v, "variables", d.variables))
        return std::nullopt;
    if (const Value* v = h.Find("detail"); v && !r.Columns(*v, "detail", d.detail)) return std::nullopt;
    if (const Value* v = h.Find("groupHeader"); v && !r.GroupBands(*v, "groupHeader", d.groups, true))
        return std::nullopt;
    if (const Value* v = h.Find("groupFooter"); v && !r.GroupBands(*v, "groupFooter", d.groups, false))
        return std::nullopt;
    if (const Value* v = h.Find("summary"); v && !r.Columns(*v, "summary", d.summary)) return std::nullopt;
    if (const Value* v = h.Find("detailSums")) {
        std::string text;
        if (!r.Text(*v, "detailSums", text)) return std::nullopt;
        if (text == "report")
            d.detail_sums = DetailSums::Report;
        else if (text == "group")
            d.detail_sums = DetailSums::Group;
        else {
            r.Fail("detailSums", "expected \"report\" or \"group\"");
            return std::nullopt;
        }
    }
    if (const Value* v = h.Find("pageSize")) {
        std::string text;
        if (!r.Text(*v, "pageSize", text)) return std::nullopt;
        // The name is looked up with FindPageSheet, and the failure message lists the names it
        // accepts.
        const PageSheet* sheet = FindPageSheet(text);
        if (sheet == nullptr) {
            r.Fail("pageSize", "expected " + PageSheetNames());
            return std::nullopt;
        }
        d.page_size = sheet->size;
    }
    // `error` takes CheckDefinition's answer, so after a successful read it is left empty.
    if (error = CheckDefinition(d); !error.empty()) return std::nullopt;
    return d;
}

}  // namespace informula::report
