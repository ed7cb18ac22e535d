#include "values_bridge.h"

#include <datetime.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <utility>

#include "decimal_layout.h"
#include "informula/report/typed_cell.h"
#include "informula/values.h"
#include "informula/values/dates.h"
#include "informula/values/encoding.h"
#include "informula/values/number_text.h"

namespace informula::python {

namespace {

// The Julian day number of 0001-01-01, day 1 of Python's proleptic Gregorian ordinals.
constexpr std::int64_t kOrdinalOffset = 1721425;
constexpr std::int64_t kMillisPerDay = 86'400'000;
// The UNIX epoch, 1970-01-01, as a Julian day number (numpy's datetime64 counts from it).
constexpr std::int64_t kEpochDay = 2440588;
// The most distinct decimals or texts one converter keeps.
constexpr std::size_t kMaxKept = 1 << 16;
// A converter's decimal look-ups are counted in rounds of kRound; a round that found fewer than one in
// kPaying stops the looking for kPause decimals.
constexpr std::uint32_t kRound = 4096, kPaying = 8, kPause = 1 << 16;

PyObject* decimal_type = nullptr;

std::string TypeName(py::handle object) {
    return py::str(py::type::handle_of(object).attr("__qualname__"));
}

std::string TypeModule(py::handle object) {
    py::object module = py::getattr(py::type::handle_of(object), "__module__", py::none());
    return module.is_none() ? std::string() : std::string(py::str(module));
}

// The number a decimal literal spells, as data files and typed JSON read it (12.50 keeps 2 places); a
// spelling that is no plain literal (an exponent, inf, nan) gives a decimal of no places.
Number NumberOfLiteral(std::string_view literal, double value) {
    if (std::optional<Number> n = report::CsvNumber(literal)) return *n;
    return Number::Dec(value, 0);
}

}  // namespace

Value FloatValue(double d) {
    if (std::isnan(d)) return Value();
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 2, d, std::chars_format::fixed);
    if (ec != std::errc()) return Value(Number::Dec(d, 0));
    if (std::string_view(buf, end).find('.') == std::string_view::npos) *end++ = '.', *end++ = '0';
    Number n = NumberOfLiteral(std::string_view(buf, end), d);
    if (n.integral) n = Number::Dec(d, 0);
    return Value(n);
}

namespace {

// A finite Decimal of one digit word with 0 to 40 places (no positive exponent): what the readers below
// take from its fields.
std::optional<DecimalParts> PlainParts(PyObject* object) {
    std::optional<DecimalParts> parts = ReadDecimal(object);
    if (!parts || parts->exponent > 0 || parts->exponent < -40) return std::nullopt;
    return parts;
}

// A finite Decimal of one digit word and no positive exponent, spelled as str() and the "f" format spell
// it (-0.50, 0.0000001, 12): the text the path below reads, written from the number's fields.
std::optional<Value> PlainDecimalValue(PyObject* object) {
    const std::optional<DecimalParts> parts = PlainParts(object);
    if (!parts) return std::nullopt;
    char digits[24];
    const auto [digits_end, ec] = std::to_chars(digits, digits + sizeof digits, parts->coefficient);
    const auto count = static_cast<std::int64_t>(digits_end - digits);
    const std::int64_t places = -parts->exponent;
    char text[80];
    char* p = text;
    if (parts->negative) *p++ = '-';
    if (count <= places) {
        *p++ = '0';
        *p++ = '.';
        for (std::int64_t z = count; z < places; ++z) *p++ = '0';
        p = std::copy(digits, digits_end, p);
    } else {
        p = std::copy(digits, digits_end - places, p);
        if (places > 0) *p++ = '.', p = std::copy(digits_end - places, digits_end, p);
    }
    if (std::optional<Number> n =
            report::CsvNumber(std::string_view(text, static_cast<std::size_t>(p - text))))
        return Value(*n);
    return std::nullopt;
}

Value DecimalValue(py::handle object) {
    if (std::optional<Value> plain = PlainDecimalValue(object.ptr())) return std::move(*plain);
    py::str text = py::reinterpret_steal<py::str>(PyObject_Str(object.ptr()));
    if (!text) throw py::error_already_set();
    Py_ssize_t size = 0;
    const char* chars = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (chars == nullptr) throw py::error_already_set();
    std::string_view literal(chars, static_cast<std::size_t>(size));
    // Only NaN, sNaN and Infinity spell letters beside an exponent's E.
    if (literal.find_first_of("nN") != std::string_view::npos)
        throw py::value_error("not a finite decimal: " + std::string(literal));
    // str() writes an exponent for very small or large numbers; the "f" format never does.
    std::string formatted;
    if (literal.find_first_of("eE") != std::string_view::npos)
        literal = formatted = py::str("{:f}").format(object);
    if (std::optional<Number> n = report::CsvNumber(literal)) return Value(*n);
    return Value(Number::Dec(std::strtod(std::string(literal).c_str(), nullptr), 0));
}

// The decimals and short texts read lately, by object: both are immutable, so while a slot holds one (a
// reference kept) its value stays the one read. Records handed over again and again (a list of dicts
// evaluated per row, a column of a few prices or family names) repeat the same objects. Touched only with
// the interpreter's lock held.
constexpr int kReadSlotBits = 12;
constexpr Py_ssize_t kMaxKeptText = 64;
// An ASCII text this short is copied (into the room a std::string has inside it) faster than it is found.
constexpr Py_ssize_t kDirectText = 15;
struct ReadObject {
    PyObject* object = nullptr;
    Value value;
};
std::array<ReadObject, std::size_t{1} << kReadSlotBits> read_objects;

template <class Convert>
const Value& KnownValue(PyObject* o, Convert convert) {
    const auto at = reinterpret_cast<std::uintptr_t>(o);
    ReadObject& slot = read_objects[((at >> 4) * 0x9E3779B97F4A7C15u) >> (64 - kReadSlotBits)];
    if (slot.object == o) return slot.value;
    Value value = convert(o);
    Py_INCREF(o);
    Py_XDECREF(std::exchange(slot.object, o));
    slot.value = std::move(value);
    return slot.value;
}

Value TextValue(PyObject* s) {
    return Value(ToEngineText(s));
}

Value TimestampOf(std::int64_t days_since_epoch_ms) {
    std::int64_t day = days_since_epoch_ms / kMillisPerDay, ms = days_since_epoch_ms % kMillisPerDay;
    if (ms < 0) {
        ms += kMillisPerDay;
        --day;
    }
    return Value::Timestamp(day + kEpochDay, ms);
}

Value ToValueAt(py::handle object, int depth);

Value SequenceValue(py::handle object, int depth) {
    auto array = MakeArray();
    for (py::handle item : object) array->Append(ToValueAt(item, depth + 1));
    return Value(std::move(array));
}

Value ToValueAt(py::handle object, int depth) {
    if (depth > kMaxDepth)
        throw py::value_error("containers nested deeper than " + std::to_string(kMaxDepth));
    PyObject* o = object.ptr();
    if (o == Py_None) return Value();
    if (PyBool_Check(o)) return Value(o == Py_True);
    if (PyLong_Check(o)) {
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (overflow != 0) throw py::value_error("an int beyond 64 bits: " + std::string(py::str(object)));
        return Value(static_cast<std::int64_t>(v));
    }
    if (PyFloat_Check(o)) return FloatValue(PyFloat_AS_DOUBLE(o));
    if (Value direct; AssignDirect(direct, o)) return direct;
    if (const Value* known = KeptValue(o)) return *known;
    if (PyUnicode_Check(o)) return TextValue(o);
    if (PyDateTime_Check(o)) {
        if (TypeName(object) == "NaTType") return Value();
        const std::int64_t day =
            JulianDayNumber(PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o), PyDateTime_GET_DAY(o));
        const std::int64_t ms = ((PyDateTime_DATE_GET_HOUR(o) * 60 + PyDateTime_DATE_GET_MINUTE(o)) * 60 +
                                 PyDateTime_DATE_GET_SECOND(o)) *
                                    std::int64_t{1000} +
                                PyDateTime_DATE_GET_MICROSECOND(o) / 1000;
        return Value::Timestamp(day, ms);
    }
    if (PyDate_Check(o))
        return Value::Date(
            JulianDayNumber(PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o), PyDateTime_GET_DAY(o)));
    if (PyObject_IsInstance(o, decimal_type) == 1) return DecimalValue(object);
    if (PyDict_Check(o)) {
        auto hash = MakeHash();
        hash->Reserve(static_cast<std::size_t>(PyDict_Size(o)));
        for (auto [key, value] : py::reinterpret_borrow<py::dict>(object))
            hash->Set(ToValueAt(key, depth + 1), ToValueAt(value, depth + 1));
        return Value(std::move(hash));
    }
    if (PyList_Check(o) || PyTuple_Check(o)) return SequenceValue(object, depth);
    // numpy's scalars, as a DataFrame's cells come.
    if (TypeModule(object) == "numpy") {
        const std::string name = TypeName(object);
        if (name == "bool_") return Value(PyObject_IsTrue(o) == 1);
        if (name == "datetime64") {
            if (py::bool_(py::module_::import("numpy").attr("isnat")(object))) return Value();
            return TimestampOf(
                object.attr("astype")("datetime64[ms]").attr("astype")("int64").cast<std::int64_t>());
        }
        if (PyIndex_Check(o)) return ToValueAt(py::reinterpret_steal<py::object>(PyNumber_Index(o)), depth);
        if (PyNumber_Check(o)) {
            const double d = PyFloat_AsDouble(o);
            if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
            return FloatValue(d);
        }
    }
    if (TypeName(object) == "NAType" && TypeModule(object).starts_with("pandas"))
        return Value();  // pandas.NA
    if (PyBytes_Check(o) || PyByteArray_Check(o))
        throw py::type_error("bytes have no engine value: decode them to str first");
    throw py::type_error("no engine value for a " + TypeName(object));
}

}  // namespace

bool AssignDirect(Value& into, PyObject* o) {
    if (PyUnicode_CheckExact(o)) {
        if (!PyUnicode_IS_COMPACT_ASCII(o) || PyUnicode_GET_LENGTH(o) > kDirectText) return false;
        const std::string_view text(static_cast<const char*>(PyUnicode_DATA(o)),
                                    static_cast<std::size_t>(PyUnicode_GET_LENGTH(o)));
        if (into.IsText())
            into.MutableText().assign(text);
        else
            into = Value(text);
        return true;
    }
    if (Py_TYPE(o) != reinterpret_cast<PyTypeObject*>(decimal_type)) return false;
    const std::optional<DecimalParts> parts = PlainParts(o);
    if (!parts) return false;
    const std::optional<Number> n =
        report::ScaledNumber(parts->negative, parts->coefficient, static_cast<int>(-parts->exponent));
    if (!n) return false;
    if (into.IsNumber())
        into.MutableNumber() = *n;
    else
        into = Value(*n);
    return true;
}

const Value* KeptValue(PyObject* o) {
    if (PyUnicode_CheckExact(o) && PyUnicode_GET_LENGTH(o) <= kMaxKeptText) return &KnownValue(o, TextValue);
    if (Py_TYPE(o) == reinterpret_cast<PyTypeObject*>(decimal_type)) return &KnownValue(o, DecimalValue);
    return nullptr;
}

Value ToValue(py::handle object) {
    return ToValueAt(object, 0);
}

std::string ToEngineText(py::handle text, std::string_view what) {
    if (!PyUnicode_Check(text.ptr()))
        throw py::type_error(std::string(what) + " must be a str, not " + TypeName(text));
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (utf8 == nullptr) throw py::error_already_set();
    const std::string_view view(utf8, static_cast<std::size_t>(size));
    if (IsAscii(view)) return std::string(view);
    std::string error;
    std::optional<std::string> bytes = FromUtf8(view, TextMode::Windows1252, error);
    if (!bytes) throw py::value_error(std::string(what) + ": " + error);
    return std::move(*bytes);
}

py::str ToPythonText(std::string_view text) {
    if (IsAscii(text))
        return py::reinterpret_steal<py::str>(
            PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
    const std::string utf8 = ToUtf8(text, TextMode::Windows1252);
    return py::reinterpret_steal<py::str>(
        PyUnicode_FromStringAndSize(utf8.data(), static_cast<Py_ssize_t>(utf8.size())));
}

py::object PythonValues::Decimal(const Number& n) {
    // The text is the number's display form: its value, places and width decide it.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(n.d);
    const bool look = LookUp();
    if (look && decimals_.empty()) decimals_.resize(std::size_t{1} << slot_bits_);
    const std::uint64_t mix = (bits ^ (bits >> 29) ^ (static_cast<std::uint64_t>(n.places) << 7) ^
                               static_cast<std::uint64_t>(n.width)) *
                              0x9E3779B97F4A7C15u;
    KeptDecimal* slot = look ? &decimals_[mix >> (64 - slot_bits_)] : nullptr;
    if (slot != nullptr) {
        const bool found = slot->bits == bits && slot->places == n.places && slot->width == n.width;
        Looked(found);
        if (found) return slot->decimal;
    }
    if (const std::optional<ScaledDecimal> scaled = ShortScaledDecimal(n))
        if (PyObject* made = NewDecimal(scaled->negative, scaled->coefficient, -scaled->places)) {
            py::object d = py::reinterpret_steal<py::object>(made);
            // Made cheaply: kept only in a free slot, as letting go of the one a slot holds (a column's
            // earlier cell, long out of the cache) would cost more than making the decimal again.
            if (slot != nullptr && !slot->decimal) *slot = KeptDecimal{bits, n.places, n.width, d};
            return d;
        }
    const std::string text = TrimmedNumberText(n);
    // No digits to show (NaN, infinity, overflow): anything but a sign, digits and a point, or a long
    // text the data files' reading refuses.
    const bool plain = text.find_first_not_of("-.0123456789") == std::string::npos &&
                       text.find_first_of("0123456789") != std::string::npos &&
                       (text.size() <= 24 || report::CsvNumber(text));
    if (!plain) return py::float_(n.d);
    py::object d =
        py::reinterpret_steal<py::object>(PyObject_CallOneArg(decimal_type, ToPythonText(text).ptr()));
    if (!d) throw py::error_already_set();
    if (slot != nullptr) *slot = KeptDecimal{bits, n.places, n.width, d};
    return d;
}

bool PythonValues::LookUp() {
    if (not_looking_ == 0) return true;
    --not_looking_;
    return false;
}

void PythonValues::Looked(bool found) {
    found_ += found ? 1 : 0;
    if (++looked_ < kRound) return;
    if (found_ * kPaying < looked_) not_looking_ = kPause;
    looked_ = found_ = 0;
}

py::object PythonValues::Text(const std::string& text) {
    if (text.size() > 64) return ToPythonText(text);
    auto kept = texts_.find(text);
    if (kept != texts_.end()) return kept->second;
    py::object s = ToPythonText(text);
    if (texts_.size() < kMaxKept) texts_.emplace(text, s);
    return s;
}

py::object PythonValues::Of(const Value& value, int depth) {
    switch (value.kind()) {
        case Kind::Nil:
            return py::none();
        case Kind::Logical:
            return py::bool_(value.AsLogical());
        case Kind::Number: {
            const Number& n = value.AsNumber();
            return n.integral ? py::object(py::int_(n.i)) : Decimal(n);
        }
        case Kind::Text:
            return Text(value.AsText());
        case Kind::Date: {
            const CivilDate c = DecodeDayNumber(value.DayNumber());
            if (value.DayNumber() == 0 || c.year < 1 || c.year > 9999) return py::none();
            return py::reinterpret_steal<py::object>(PyDate_FromDate(c.year, c.month, c.day));
        }
        case Kind::Timestamp: {
            const CivilDate c = DecodeDayNumber(value.DayNumber());
            if (c.year < 1 || c.year > 9999) return py::none();
            const std::int64_t ms = value.Millis();
            return py::reinterpret_steal<py::object>(PyDateTime_FromDateAndTime(
                c.year, c.month, c.day, static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000 * 1000)));
        }
        case Kind::Object: {
            py::dict d;
            d["$object"] = ToPythonText(value.ObjectRef()->ClassName());
            return d;
        }
        case Kind::Array:
        case Kind::Hash:
            break;
    }
    if (depth >= kMaxDepth) return py::none();
    if (value.IsArray()) {
        py::list list;
        for (const Value& item : value.AsArray().items) list.append(Of(item, depth + 1));
        return list;
    }
    py::dict dict;
    for (const auto& entry : value.AsHash()) {
        py::object key = entry.key.IsText() ? Text(entry.key.AsText()) : Of(entry.key, depth + 1);
        if (!py::isinstance<py::str>(key) && !py::isinstance<py::int_>(key) && !key.is_none() &&
            !py::isinstance<py::bool_>(key))
            key = ToPythonText(DisplayText(entry.key));
        dict[key] = Of(entry.value, depth + 1);
    }
    return dict;
}

py::object ToPython(const Value& value) {
    PythonValues values;
    return values.Of(value);
}

void InitValuesBridge() {
    PyDateTime_IMPORT;
    if (PyDateTimeAPI == nullptr) throw py::error_already_set();
    decimal_type = py::object(py::module_::import("decimal").attr("Decimal")).release().ptr();
    InitDecimalLayout(decimal_type);
}

}  // namespace informula::python
