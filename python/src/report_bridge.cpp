// Report: a report definition walked over records from Python (dicts, or a DataFrame's columns) or over its
// own data file. The records are converted with the interpreter's lock held, the walk runs without it.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <bit>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

#include "bridges.h"
#include "commands.h"
#include "informula/report/batch_queue.h"
#include "informula/report/definition.h"
#include "informula/report/partitioned_walk.h"
#include "informula/report/read_ahead_stream.h"
#include "informula/report/record_stream.h"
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
    void Row(const report::BandRow& row, const std::vector<Value>& values) override {
        rows.emplace_back(row, values);
    }
};

// The band rows laid out as the output's columns as they come, for a DataFrame: each row adds one value to
// every column, nil where its band has no such column, and the marks first when the rows are marked.
struct ColumnRows final : report::BandSink {
    // `rows`: how many band rows to make room for at once (a detail report makes one a record).
    ColumnRows(const report::OutputColumns& out, std::size_t rows)
        : output(out), columns(out.names().size()) {
        for (std::vector<Value>& column : columns) column.reserve(rows);
    }

    void Row(const report::BandRow& row, const std::vector<Value>& values) override {
        for (std::vector<Value>& column : columns) column.emplace_back();
        const std::size_t r = columns.empty() ? 0 : columns[0].size() - 1;
        if (output.marked()) {
            columns[0][r] = Value(std::string(report::BandName(row.band)));
            const std::string_view group = output.GroupName(row);
            if (!group.empty()) columns[1][r] = Value(std::string(group));
        }
        const std::vector<std::size_t>& places = output.Places(row);
        for (std::size_t k = 0; k < values.size(); ++k) columns[places[k]][r] = values[k];
    }

    const report::OutputColumns& output;
    std::vector<std::vector<Value>> columns;
};

// Band rows handed over a batch of columns at a time, from the walk's thread to the one that makes them
// Python objects meanwhile: neither the band rows of a whole run nor its walk and its conversion one after
// the other.
class PipedRows final : public report::BandSink {
  public:
    using Batch = std::vector<std::vector<Value>>;
    PipedRows(const report::OutputColumns& out, report::BatchQueue<Batch>& queue)
        : out_(out), queue_(queue), batch_(out, kBatchRows) {}

    void Row(const report::BandRow& row, const std::vector<Value>& values) override {
        batch_.Row(row, values);
        if (!batch_.columns.empty() && batch_.columns[0].size() >= kBatchRows) Hand();
    }
    // The last rows; the queue is closed by the walk's thread when it ends.
    void Finish() {
        if (!batch_.columns.empty() && !batch_.columns[0].empty()) Hand();
    }

  private:
    static constexpr std::size_t kBatchRows = 8192;
    void Hand() {
        queue_.Push(std::move(batch_.columns));  // false when the taker has gone: the rows are dropped
        batch_.columns.assign(out_.names().size(), {});
        for (std::vector<Value>& column : batch_.columns) column.reserve(kBatchRows);
    }
    const report::OutputColumns& out_;
    report::BatchQueue<Batch>& queue_;
    ColumnRows batch_;
};

// The output's columns as Python objects, a batch of band rows at a time: a column of whole numbers stays
// an int64 array until a row has something else, then every cell is an object. The objects are written
// straight into the array the DataFrame gets, made for the rows expected (a frame's records) rather than
// gathered and copied: a million-row column is megabytes, and every fresh page of them costs a fault.
class ColumnBuilder {
  public:
    ColumnBuilder(std::size_t width, std::size_t expected) : columns_(width), expected_(expected) {}
    ~ColumnBuilder() {
        for (Column& c : columns_)
            for (PyObject* o : c.more) Py_XDECREF(o);
    }

    void Add(const std::vector<std::vector<Value>>& batch) {
        for (std::size_t c = 0; c < batch.size() && c < columns_.size(); ++c) {
            Column& column = columns_[c];
            for (const Value& cell : batch[c]) {
                if (column.whole && cell.IsInt()) {
                    if (column.ints.empty()) column.ints.reserve(expected_);
                    column.ints.push_back(cell.AsNumber().i);
                    continue;
                }
                if (column.whole) {
                    column.whole = false;
                    column.cells = ObjectArray(std::max(expected_, column.ints.size()));
                    for (std::int64_t i : column.ints) Put(column, py::int_(i).release().ptr());
                    std::vector<std::int64_t>().swap(column.ints);
                }
                Put(column, column.values.Of(cell).release().ptr());
            }
        }
    }

    py::tuple Take(const report::OutputColumns& output) {
        py::list names, data;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            Column& column = columns_[c];
            names.append(ToPythonText(output.names()[c]));
            if (column.whole) {
                py::array_t<std::int64_t> a(static_cast<py::ssize_t>(column.ints.size()));
                std::copy(column.ints.begin(), column.ints.end(), a.mutable_data());
                data.append(a);
                continue;
            }
            const std::size_t rows = column.filled + column.more.size();
            if (rows == static_cast<std::size_t>(column.cells.size())) {
                data.append(column.cells);
                continue;
            }
            // More or fewer rows than expected: the cells move to an array of their own number.
            py::array cells = ObjectArray(rows);
            PyObject** to = Slots(cells);
            PyObject** from = Slots(column.cells);
            for (std::size_t r = 0; r < column.filled; ++r) to[r] = std::exchange(from[r], nullptr);
            for (std::size_t r = 0; r < column.more.size(); ++r)
                to[column.filled + r] = std::exchange(column.more[r], nullptr);
            column.more.clear();
            data.append(cells);
        }
        return py::make_tuple(names, data);
    }

  private:
    struct Column {
        bool whole = true;
        std::vector<std::int64_t> ints;
        py::array cells;  // its slots are empty (NULL) until filled
        std::size_t filled = 0;
        std::vector<PyObject*> more;  // owned: the rows past the array's
        // Many cells of a long column repeat a value (a price, a family): each column's converter keeps as
        // many decimals as a long frame may use again, and stops looking them up in a column whose values
        // do not come back (a running total).
        PythonValues values{17};
    };

    // An object array of empty slots: numpy makes it zeroed, so its pages are first touched when filled.
    static py::array ObjectArray(std::size_t rows) {
        return py::array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows)});
    }
    static PyObject** Slots(py::array& cells) { return static_cast<PyObject**>(cells.mutable_data()); }

    // Takes `object`.
    static void Put(Column& column, PyObject* object) {
        if (column.filled < static_cast<std::size_t>(column.cells.size())) {
            PyObject*& slot = Slots(column.cells)[column.filled++];
            Py_XDECREF(slot);
            slot = object;
            return;
        }
        try {
            column.more.push_back(object);
        } catch (...) {
            Py_XDECREF(object);
            throw;
        }
    }

    std::vector<Column> columns_;
    std::size_t expected_;
};

// A DataFrame's columns as records. The numeric columns are read from their arrays as the records are
// made, without the interpreter's lock (the arrays are held, and nobody writes them meanwhile); the others
// are converted first, with it. Every record has the keys of one shape, hashed and placed once.
class FrameRecords {
  public:
    FrameRecords(const py::list& columns, std::size_t count) : count_(count) {
        auto shape = MakeHash();
        for (py::handle c : columns) {
            py::tuple t = c.cast<py::tuple>();
            const std::string name = ToEngineText(t[0], "column name");
            if (!shape->Has(name)) shape->Set(name, Value());
            Column col;
            col.kind = KindOf(t[1].cast<std::string>());
            col.place = PlaceOf(*shape, name);
            if (col.kind == Kind::Object) {
                py::list items = py::reinterpret_borrow<py::object>(t[2]).cast<py::list>();
                if (static_cast<std::size_t>(items.size()) < count)
                    throw py::value_error("a column shorter than the frame");
                ReadObjects(col, items, count);
            } else {
                col.array = ArrayOf(col.kind, py::reinterpret_borrow<py::object>(t[2]));
                if (static_cast<std::size_t>(col.array.size()) < count)
                    throw py::value_error("a column shorter than the frame");
                col.data = col.array.data();
            }
            cols_.push_back(std::move(col));
        }
        shape_ = std::move(shape);
    }

    std::size_t Count() const noexcept { return count_; }
    const Hash& Shape() const noexcept { return *shape_; }

    // Record `k`'s values, in the shape's order, into `values` (sized to the shape).
    void Fill(std::size_t k, std::span<Value> values) const {
        for (const Column& c : cols_) values[c.place] = Cell(c, k);
    }

    ArrayPtr All() const {
        auto rows = MakeArray();
        rows->items.reserve(count_);
        std::vector<Value> values(shape_->Len());
        for (std::size_t k = 0; k < count_; ++k) {
            Fill(k, values);
            rows->items.emplace_back(std::make_shared<Hash>(*shape_, values));
        }
        return rows;
    }

  private:
    enum class Kind { Int, Float, Bool, Datetime, Object };
    struct Column {
        Kind kind = Kind::Object;
        std::size_t place = 0;
        py::array array;
        const void* data = nullptr;
        // An object column's values, each read once: a cell is the place of its value among them.
        std::vector<Value> values;
        std::vector<std::uint32_t> cells;
        // A float column's values read lately, by their bits: a column of prices repeats a few thousand
        // values, each read (written out and parsed) once.
        mutable std::vector<std::pair<std::uint64_t, Value>> floats;
    };
    static constexpr int kFloatSlotBits = 14;
    static constexpr std::uint64_t kQuietNaN = 0x7FF8'0000'0000'0000u;

    static Kind KindOf(const std::string& kind) {
        if (kind == "int") return Kind::Int;
        if (kind == "float") return Kind::Float;
        if (kind == "bool") return Kind::Bool;
        if (kind == "datetime") return Kind::Datetime;
        return Kind::Object;
    }

    static py::array ArrayOf(Kind kind, const py::object& data) {
        constexpr int flags = py::array::c_style | py::array::forcecast;
        switch (kind) {
            case Kind::Float:
                return data.cast<py::array_t<double, flags>>();
            case Kind::Bool:
                return data.cast<py::array_t<bool, flags>>();
            default:
                return data.cast<py::array_t<std::int64_t, flags>>();
        }
    }

    // The position of a key of the shape among its pairs.
    static std::size_t PlaceOf(const Hash& shape, const std::string& name) {
        std::size_t place = 0;
        for (const Hash::Entry& e : shape) {
            if (e.key.IsText() && e.key.AsText() == name) break;
            ++place;
        }
        return place;
    }

    static Value Cell(const Column& c, std::size_t k) {
        switch (c.kind) {
            case Kind::Int:
                return Value(static_cast<const std::int64_t*>(c.data)[k]);
            case Kind::Float: {
                const double d = static_cast<const double*>(c.data)[k];
                const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
                // Empty slots hold a NaN, whose value (nil) they hold too.
                if (c.floats.empty()) c.floats.assign(std::size_t{1} << kFloatSlotBits, {kQuietNaN, Value()});
                auto& [kept, value] = c.floats[(bits * 0x9E3779B97F4A7C15u) >> (64 - kFloatSlotBits)];
                if (kept != bits) kept = bits, value = FloatValue(d);
                return value;
            }
            case Kind::Bool:
                return Value(static_cast<const bool*>(c.data)[k]);
            case Kind::Datetime: {
                const std::int64_t t = static_cast<const std::int64_t*>(c.data)[k];
                if (t == std::numeric_limits<std::int64_t>::min()) return Value();  // NaT
                std::int64_t day = t / kMillisPerDay, ms = t % kMillisPerDay;
                if (ms < 0) ms += kMillisPerDay, --day;
                return Value::Timestamp(day + kEpochDay, ms);
            }
            case Kind::Object:
                break;
        }
        return c.values[c.cells[k]];
    }

    // A column of objects repeats the same few (pandas holds one str for all the cells of a family): an
    // object met lately is not read again, and its cells share its value. A million cells are then a
    // million places and a few values, not a million values.
    static void ReadObjects(Column& col, const py::list& items, std::size_t count) {
        constexpr int kSlotBits = 10;
        if (count > std::numeric_limits<std::uint32_t>::max())
            throw py::value_error("a frame of more than 4294967295 rows");
        std::array<std::pair<PyObject*, std::uint32_t>, std::size_t{1} << kSlotBits> met{};
        col.cells.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            PyObject* item = PyList_GET_ITEM(items.ptr(), k);
            auto& [object, place] = met[(reinterpret_cast<std::uintptr_t>(item) >> 4) & (met.size() - 1)];
            if (object != item) {
                place = static_cast<std::uint32_t>(col.values.size());
                col.values.push_back(ToValue(item));
                object = item;
            }
            col.cells.push_back(place);
        }
    }

    std::size_t count_;
    std::vector<Column> cols_;
    HashPtr shape_;
};

// The records of a frame a batch at a time, made on a thread of their own while the walk takes those made
// before (the frame's arrays are held, and nobody writes them meanwhile), for a walk that holds only the
// records around the current one.
class FrameStream final : public report::ReadAheadStream {
  public:
    explicit FrameStream(const FrameRecords& frame) : frame_(frame), values_(frame.Shape().Len()) {
        StartMaking();
    }
    ~FrameStream() override { StopMaking(); }

    std::size_t Count() const noexcept override { return frame_.Count(); }
    const Hash* Shape() const noexcept override { return &frame_.Shape(); }

  private:
    bool Make(std::vector<Value>& batch, std::vector<HashPtr>& reuse) override {
        const std::size_t end = std::min(frame_.Count(), next_ + kBatchRecords);
        batch.reserve(end - next_);
        for (; next_ < end; ++next_) {
            frame_.Fill(next_, values_);
            if (!reuse.empty()) {
                HashPtr table = std::move(reuse.back());
                reuse.pop_back();
                if (table->Refill(frame_.Shape(), values_)) {
                    batch.emplace_back(std::move(table));
                    continue;
                }
            }
            batch.emplace_back(std::make_shared<Hash>(frame_.Shape(), values_));
        }
        return !batch.empty();
    }

    static constexpr std::size_t kBatchRecords = 4096;
    const FrameRecords& frame_;
    std::vector<Value> values_;
    std::size_t next_ = 0;
};

class Report {
    // Batches of band rows made ahead of their conversion: enough that the walk need not wait.
    static constexpr std::size_t kBatchesInFlight = 4;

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
        if (data.path.empty() || data.path == "-")
            throw py::value_error("the definition names no data file: give records");
        std::string content, error, stopped;
        Rows sink;
        bool read = false;
        {
            py::gil_scoped_release free;
            const report::JsonCodec json = cli::ToolJsonCodec(TextMode::Windows1252);
            if (cli::ReadRegularFile(data.path, report::kMaxDataBytes, content, error)) {
                if (std::optional<report::ReportRecords> records =
                        report::ReadReportRecords(definition_, content, json, error)) {
                    stopped = report::WalkReport(definition_, *records, sink);
                    read = true;
                }
            }
        }
        if (!read) throw py::value_error(error);
        RaiseIfStopped(stopped);
        return Records(sink);
    }

    // A DataFrame's columns: (name, kind, data) with kind "int" (an int64 array), "float" (float64),
    // "bool", "datetime" (int64 milliseconds since 1970) or "object" (a list of Python values, None for a
    // missing cell), all of `count` rows. Answers the output's column names and their values, a column of
    // whole numbers as an int64 array when every row has one, any other as an object array.
    py::tuple RunColumns(const py::list& columns, std::size_t count) {
        FrameRecords frame(columns, count);
        const report::OutputColumns output(definition_);
        ColumnBuilder built(output.names().size(), count);
        const auto walk = [&](report::BandSink& sink) {
            if (!report::WalksStreamed(definition_))
                return report::WalkReport(definition_, frame.All(), sink);
            FrameStream stream(frame);
            return report::WalkReport(definition_, stream, sink);
        };
        report::BatchQueue<PipedRows::Batch> queue(kBatchesInFlight);
        PipedRows piped(output, queue);
        std::string stopped;
        std::exception_ptr failure;
        std::thread walker;
        try {
            walker = std::thread([&] {
                try {
                    stopped = walk(piped);
                    piped.Finish();
                } catch (...) {
                    failure = std::current_exception();
                }
                queue.Close();
            });
        } catch (const std::system_error&) {
            // No thread: the walk first, with every band row, then their conversion.
            ColumnRows rows(output, count + 1);
            {
                py::gil_scoped_release free;
                stopped = walk(rows);
            }
            RaiseIfStopped(stopped);
            built.Add(rows.columns);
            return built.Take(output);
        }
        try {
            for (PipedRows::Batch batch;;) {
                bool got = false;
                {
                    py::gil_scoped_release free;
                    got = queue.Pop(batch);
                }
                if (!got) break;
                built.Add(batch);
            }
        } catch (...) {
            queue.Abandon();
            py::gil_scoped_release free;
            walker.join();
            throw;
        }
        {
            py::gil_scoped_release free;
            walker.join();
        }
        if (failure) std::rethrow_exception(failure);
        RaiseIfStopped(stopped);
        return built.Take(output);
    }

    // The partitioned walk (informula.dask): `columns` and `count` a partition's frame as for RunColumns,
    // `previous` and `next` the records beside it as one-row frames' columns (None at the report's ends).
    std::string PartitionRefusal() const { return report::PartitionRefusal(definition_); }

    py::bytes SummarizePartition(const py::list& columns, std::size_t count, std::size_t offset,
                                 std::size_t total, py::handle previous, py::handle next) {
        FrameRecords frame(columns, count);
        const ArrayPtr rows = frame.All();
        const report::PartitionEdges edges{offset, total, EdgeRecord(previous), EdgeRecord(next)};
        std::string error, summary;
        {
            py::gil_scoped_release free;
            summary = report::SummarizePartition(definition_, rows, edges, error);
        }
        RaiseIfStopped(error);
        return py::bytes(summary);
    }

    // Each partition's (start, first band row, band rows).
    py::list PlanPartitions(const std::vector<std::string>& summaries) {
        std::string error;
        std::vector<report::PartitionPlan> plans;
        {
            py::gil_scoped_release free;
            plans = report::PlanPartitions(definition_, summaries, error);
        }
        if (!error.empty()) throw py::value_error(error);
        py::list out;
        for (const report::PartitionPlan& plan : plans)
            out.append(py::make_tuple(py::bytes(plan.start), plan.first_row, plan.rows));
        return out;
    }

    py::tuple WalkPartition(const py::list& columns, std::size_t count, const std::string& start,
                            py::handle previous, py::handle next) {
        FrameRecords frame(columns, count);
        const ArrayPtr rows = frame.All();
        const report::PartitionEdges edges{0, 0, EdgeRecord(previous), EdgeRecord(next)};
        const report::OutputColumns output(definition_);
        ColumnRows band_rows(output, count + 1);
        std::string stopped;
        {
            py::gil_scoped_release free;
            stopped = report::WalkPartition(definition_, rows, start, edges, band_rows);
        }
        if (!stopped.empty() && stopped.find("out of memory") == std::string::npos)
            throw py::value_error(stopped);
        RaiseIfStopped(stopped);
        ColumnBuilder built(output.names().size(), count);
        built.Add(band_rows.columns);
        return built.Take(output);
    }

  private:
    static Value EdgeRecord(py::handle columns) {
        if (columns.is_none()) return Value();
        FrameRecords frame(columns.cast<py::list>(), 1);
        return frame.All()->items.at(0);
    }

    Rows Walk(const ArrayPtr& rows) {
        Rows sink;
        std::string stopped;
        {
            py::gil_scoped_release free;
            stopped = report::WalkReport(definition_, rows, sink);
        }
        RaiseIfStopped(stopped);
        return sink;
    }

    // A walk that memory running out stopped short is Python's MemoryError, saying where (with the GIL held).
    static void RaiseIfStopped(const std::string& stopped) {
        if (stopped.empty()) return;
        PyErr_SetString(PyExc_MemoryError, stopped.c_str());
        throw py::error_already_set();
    }

    py::list Records(const Rows& sink) {
        const report::OutputColumns columns(definition_);
        PythonValues values;
        py::list out;
        for (const auto& [row, cells] : sink.rows)
            out.append(values.Of(Value(report::BandRecord(columns, row, cells))));
        return out;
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
        .def("run_columns", &Report::RunColumns)
        .def("partition_refusal", &Report::PartitionRefusal)
        .def("summarize_partition", &Report::SummarizePartition)
        .def("plan_partitions", &Report::PlanPartitions)
        .def("walk_partition", &Report::WalkPartition);
}

}  // namespace informula::python
