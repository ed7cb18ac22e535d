// Report: a report definition walked over records from Python (dicts, or a DataFrame's columns) or over its
// own data file. The records are converted with the interpreter's lock held, the walk runs without it.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "bridges.h"
#include "commands.h"
#include "informula/report/definition.h"
#include "informula/report/report_output.h"
#include "informula/report/report_walk.h"
#include "informula/report/run_report.h"
#include "informula/values.h"
#include "values_bridge.h"

namespace informula::python {

namespace {

constexpr std::int64_t kEpochDay = 2440588;  // 1970-01-01, where numpy's datetime64 counts from
constexpr std::int64_t kMillisPerDay = 86'400'000;

// The band rows as they come, for the output forms below.
struct Rows final : report::BandSink {
    std::vector<std::pair<report::BandRow, std::vector<Value>>> rows;
    void Row(const report::BandRow& row, const std::vector<Value>& values) override { rows.emplace_back(row, values); }
};

class Report {
  public:
    static std::unique_ptr<Report> FromDict(py::handle definition) {
        std::string error;
        std::optional<report::Definition> d = report::DefinitionFromValue(ToValue(definition), error);
        if (!d) throw py::value_error("report definition: " + std::string(ToPythonText(error)));
        return std::make_unique<Report>(std::move(*d));
    }

    static std::unique_ptr<Report> FromFile(const std::string& path) {
        std::string error;
        std::optional<report::Definition> d = cli::ReadDefinitionFile(path, TextMode::Windows1252, error);
        if (!d) throw py::value_error(error);
        return std::make_unique<Report>(std::move(*d));
    }

    explicit Report(report::Definition d) : definition_(std::move(d)) {
        if (const std::string problem = report::CheckDefinition(definition_); !problem.empty())
            throw py::value_error("report definition: " + std::string(ToPythonText(problem)));
    }

    py::list RunRecords(py::iterable records) {
        auto rows = MakeArray();
        for (py::handle record : records) {
            if (!PyDict_Check(record.ptr())) throw py::type_error("a report's records are dicts");
            rows->Append(ToValue(record));
        }
        return Records(Walk(rows));
    }

    py::list RunOwnData() {
        const report::DataSource& data = definition_.data;
        if (data.path.empty() || data.path == "-") throw py::value_error("the definition names no data file: give records");
        std::string content, error;
        Rows sink;
        bool read = false;
        {
            py::gil_scoped_release free;
            const report::JsonCodec json = cli::ToolJsonCodec(TextMode::Windows1252);
            if (cli::ReadRegularFile(data.path, report::kMaxDataBytes, content, error)) {
                if (std::optional<report::ReportRecords> records = report::ReadReportRecords(definition_, content, json, error)) {
                    report::WalkReport(definition_, *records, sink);
                    read = true;
                }
            }
        }
        if (!read) throw py::value_error(error);
        return Records(sink);
    }

    // A DataFrame's columns: (name, kind, data) with kind "int" (an int64 array), "float" (float64),
    // "bool", "datetime" (int64 milliseconds since 1970) or "object" (a list of Python values, None for a
    // missing cell), all of `count` rows. Answers the output's column names and their values, a column of
    // whole numbers as an int64 array when every row has one.
    py::tuple RunColumns(const py::list& columns, std::size_t count) {
        struct Column {
            std::string name, kind;
            py::object data;
        };
        std::vector<Column> cols;
        for (py::handle c : columns) {
            py::tuple t = c.cast<py::tuple>();
            cols.push_back({ToEngineText(t[0], "column name"), t[1].cast<std::string>(), py::reinterpret_borrow<py::object>(t[2])});
        }
        auto rows = MakeArray();
        rows->items.resize(count);
        for (Value& row : rows->items) {
            auto hash = MakeHash();
            hash->Reserve(cols.size());
            row = Value(std::move(hash));
        }
        for (const Column& c : cols) {
            auto put = [&](std::size_t k, Value v) { rows->items[k].AsHash().Set(std::string_view(c.name), std::move(v)); };
            if (c.kind == "int") {
                auto a = c.data.cast<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>>();
                const std::int64_t* p = a.data();
                for (std::size_t k = 0; k < count; ++k) put(k, Value(p[k]));
            } else if (c.kind == "float") {
                auto a = c.data.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
                const double* p = a.data();
                for (std::size_t k = 0; k < count; ++k) put(k, FloatValue(p[k]));
            } else if (c.kind == "bool") {
                auto a = c.data.cast<py::array_t<bool, py::array::c_style | py::array::forcecast>>();
                const bool* p = a.data();
                for (std::size_t k = 0; k < count; ++k) put(k, Value(p[k]));
            } else if (c.kind == "datetime") {
                auto a = c.data.cast<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>>();
                const std::int64_t* p = a.data();
                for (std::size_t k = 0; k < count; ++k) {
                    if (p[k] == std::numeric_limits<std::int64_t>::min()) {  // NaT
                        put(k, Value());
                        continue;
                    }
                    std::int64_t day = p[k] / kMillisPerDay, ms = p[k] % kMillisPerDay;
                    if (ms < 0) ms += kMillisPerDay, --day;
                    put(k, Value::Timestamp(day + kEpochDay, ms));
                }
            } else {
                py::list items = c.data.cast<py::list>();
                for (std::size_t k = 0; k < count; ++k) put(k, ToValue(items[k]));
            }
        }
        return Columns(Walk(rows));
    }

  private:
    Rows Walk(const ArrayPtr& rows) {
        Rows sink;
        py::gil_scoped_release free;
        report::WalkReport(definition_, rows, sink);
        return sink;
    }

    py::list Records(const Rows& sink) {
        const report::OutputColumns columns(definition_);
        PythonValues values;
        py::list out;
        for (const auto& [row, cells] : sink.rows) out.append(values.Of(Value(report::BandRecord(columns, row, cells))));
        return out;
    }

    py::tuple Columns(const Rows& sink) {
        const report::OutputColumns columns(definition_);
        const std::size_t width = columns.names().size(), height = sink.rows.size();
        // Each output column: the value of every row at it, or none where the row's band has no such column.
        std::vector<std::vector<const Value*>> at(width, std::vector<const Value*>(height, nullptr));
        std::vector<Value> marks;
        if (columns.marked()) marks.reserve(2 * height);
        for (std::size_t r = 0; r < height; ++r) {
            const auto& [row, cells] = sink.rows[r];
            if (columns.marked()) {
                marks.emplace_back(std::string(report::BandName(row.band)));
                const std::string_view group = columns.GroupName(row);
                marks.push_back(group.empty() ? Value() : Value(std::string(group)));
            }
            const std::vector<std::size_t>& places = columns.Places(row);
            for (std::size_t k = 0; k < cells.size(); ++k) at[places[k]][r] = &cells[k];
        }
        if (columns.marked())
            for (std::size_t r = 0; r < height; ++r) at[0][r] = &marks[2 * r], at[1][r] = &marks[2 * r + 1];
        PythonValues values;
        py::list names, data;
        for (std::size_t c = 0; c < width; ++c) {
            names.append(ToPythonText(columns.names()[c]));
            const bool whole = std::all_of(at[c].begin(), at[c].end(), [](const Value* v) { return v && v->IsInt(); });
            if (whole) {
                py::array_t<std::int64_t> a(static_cast<py::ssize_t>(height));
                std::int64_t* p = a.mutable_data();
                for (std::size_t r = 0; r < height; ++r) p[r] = at[c][r]->AsNumber().i;
                data.append(a);
                continue;
            }
            py::list cells(height);
            for (std::size_t r = 0; r < height; ++r)
                cells[r] = at[c][r] ? values.Of(*at[c][r]) : py::none();
            data.append(cells);
        }
        return py::make_tuple(names, data);
    }

    report::Definition definition_;
};

}  // namespace

void BindReport(py::module_& m) {
    py::class_<Report>(m, "_Report", "A report definition, checked; informula.Report wraps it.")
        .def_static("from_dict", &Report::FromDict)
        .def_static("from_file", &Report::FromFile)
        .def("run_records", &Report::RunRecords)
        .def("run_own_data", &Report::RunOwnData)
        .def("run_columns", &Report::RunColumns);
}

}  // namespace informula::python
