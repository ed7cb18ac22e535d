// barcode(): TBarcodeUtil's description record, and its pictures as the command line draws them.
#include <sstream>

#include "bridges.h"
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/picture/module_grid.h"
#include "informula/barcode/picture/svg_picture.h"
#include "informula/barcode/record_keys.h"
#include "informula/values.h"
#include "png_picture.h"
#include "values_bridge.h"

namespace informula::python {

namespace {

// Answers the text stored under `key`, or nullptr when the key is absent or holds another kind. It
// calls AsHash unchecked, so `record` must be a hash; MakeBarcode guarantees that before any
// Barcode reaches Python.
const std::string* TextField(const Value& record, std::string_view key) {
    const Value* v = record.AsHash().Find(key);
    return v != nullptr && v->IsText() ? &v->AsText() : nullptr;
}

// Carries nothing but the record that TBarcodeUtil returned; every property and both pictures are
// derived from it on each call.
struct Barcode {
    Value record;

    // The picture's grid as the command line lays it out for SVG and PNG: bars at the symbology's print
    // proportions, the human-readable text under linear symbols.
    std::optional<picture::ModuleGrid> Grid(bool text_in_modules, std::string& error) const {
        picture::GridOptions options;
        const std::string* type = TextField(record, barcode_record::kBarcodeTipo);
        // A record without a type still gets a bar height: the empty name goes to
        // StandardBarHeight.
        options.bar_height = picture::StandardBarHeight(type ? *type : std::string());
        options.human_readable = true;
        // SVG passes false and writes the human-readable text as text lines; PNG passes true and
        // has that text laid into the module grid itself.
        options.text_in_modules = text_in_modules;
        return picture::BuildModuleGrid(record, options, error);
    }

    py::str Svg(int scale) const {
        CheckScale(scale);
        std::string svg, error;
        {
            // The GIL is released only around work on engine values, so other Python threads run
            // while the picture is built; no Python object is touched inside this block.
            py::gil_scoped_release free;
            if (std::optional<picture::ModuleGrid> grid = Grid(false, error)) {
                // Text lines hold Windows-1252 bytes, and py::str decodes its argument as UTF-8,
                // so each line is converted before the SVG is written.
                for (picture::TextLine& line : grid->text)
                    line.text = ToUtf8(line.text, TextMode::Windows1252);
                svg = picture::WriteSvg(*grid, scale);
            }
        }
        // An empty result means Grid failed and filled `error`.
        if (svg.empty()) throw py::value_error(std::string(ToPythonText(error)));
        return py::str(svg);
    }

    py::bytes Png(int scale) const {
        CheckScale(scale);
        std::ostringstream out;
        std::string error;
        bool written = false;
        {
            py::gil_scoped_release free;
            std::optional<picture::ModuleGrid> grid = Grid(true, error);
            // False when either the grid or the PNG writer fails; both report through the same
            // `error`.
            written = grid && picture::WritePng(*grid, scale, out, error);
        }
        if (!written) throw py::value_error(std::string(ToPythonText(error)));
        return py::bytes(out.str());
    }

    // Called before the GIL is released, so the ValueError is raised while Python holds it.
    static void CheckScale(int scale) {
        if (scale < 1 || scale > 64)
            throw py::value_error("scale: 1 to 64 pixels a module, not " + std::to_string(scale));
    }
};

Barcode MakeBarcode(py::handle value, py::handle type, py::kwargs options) {
    // Every Python argument is converted while the GIL is still held; only Crear runs without it.
    const Value text = ToValue(value);
    const Value kind = Value(ToEngineText(type, "type"));
    auto hash = MakeHash();
    // Each keyword argument becomes one option entry, keyed by its engine-text name.
    for (auto [key, option] : options) hash->Set(ToEngineText(key, "option"), ToValue(option));
    Barcode barcode;
    {
        py::gil_scoped_release free;
        barcode.record = TBarcodeUtil::New().Crear(text, kind, Value(std::move(hash)));
    }
    if (!barcode.record.IsHash()) throw py::value_error("no barcode record");
    // A record carrying an error entry is refused. PyErr_SetObject sets the module's BarcodeError
    // with the record's message, and error_already_set carries that pending exception out through
    // pybind11.
    if (const Value* error = barcode.record.AsHash().Find(barcode_record::kError)) {
        PyErr_SetObject(ModuleErrors().barcode.ptr(), ToPythonText(ValueToText(*error)).ptr());
        throw py::error_already_set();
    }
    return barcode;
}

}  // namespace

void BindBarcode(py::module_& m) {
    py::class_<Barcode>(m, "Barcode", "A barcode: its description record and its pictures.")
        .def_property_readonly(
            "record", [](const Barcode& b) { return ToPython(b.record); },
            "The description record (a dict), as the formula function Barcode gives it.")
        .def_property_readonly("type",
                               [](const Barcode& b) {
                                   const std::string* t = TextField(b.record, barcode_record::kBarcodeTipo);
                                   return ToPythonText(t ? *t : std::string());
                               })
        .def_property_readonly("text",
                               [](const Barcode& b) {
                                   const std::string* t = TextField(b.record, barcode_record::kTexto);
                                   return ToPythonText(t ? *t : std::string());
                               })
        .def_property_readonly(
            "matrix",
            [](const Barcode& b) -> py::object {
                // Without an array under the matrix key the symbol is linear, and the property
                // answers None.
                const Value* rows = b.record.AsHash().Find(barcode_record::kMatriz);
                if (rows == nullptr || !rows->IsArray()) return py::none();
                py::list matrix;
                for (const Value& row : rows->AsArray().items) {
                    py::list modules;
                    if (row.IsText())
                        for (char c : row.AsText()) modules.append(c == '1' ? 1 : 0);
                    matrix.append(modules);
                }
                return matrix;
            },
            "Matrix symbols: the rows of modules, 1 dark and 0 light, without quiet zone; None for linear "
            "ones.")
        .def_property_readonly(
            "bits",
            [](const Barcode& b) -> py::object {
                const std::string* bits = TextField(b.record, barcode_record::kBits);
                return bits ? py::object(py::str(*bits)) : py::none();
            },
            "Linear symbols: the modules as a str of 1 (dark) and 0 (light); None for matrix ones.")
        .def("svg", &Barcode::Svg, py::arg("scale") = 4, "The symbol as an SVG document.")
        .def("png", &Barcode::Png, py::arg("scale") = 4, "The symbol as PNG bytes, scale pixels a module.")
        .def("_repr_svg_", [](const Barcode& b) { return b.Svg(4); })
        .def("__repr__", [](const Barcode& b) {
            const std::string* t = TextField(b.record, barcode_record::kBarcodeTipo);
            const std::string* x = TextField(b.record, barcode_record::kTexto);
            // The type is converted to UTF-8 directly, while the text goes through Python's repr,
            // so it shows quoted and escaped.
            return "<informula.Barcode " + ToUtf8(t ? *t : std::string(), TextMode::Windows1252) + " " +
                   std::string(py::repr(ToPythonText(x ? *x : std::string()))) + ">";
        });

    // When no type is given, a QR symbol is made.
    m.def("barcode", &MakeBarcode, py::arg("value"), py::arg("type") = "QR",
          R"(The barcode of a value: type is a symbology name as the formula function Barcode takes it (QR,
DATAMATRIX, PDF417, EAN13, CODE128, ...), options its full-standard options (ecc="H", version=5, ...). A
value that cannot be encoded raises BarcodeError with the record's message.)");
}

}  // namespace informula::python
