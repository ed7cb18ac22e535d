// informula._informula: the engine, its function library, barcodes and report runs, for Python.
#include "bridges.h"
#include "informula/values.h"
#include "values_bridge.h"

namespace informula::python {

// Created on first use; the module's init fills both fields before any binding can raise them.
Errors& ModuleErrors() {
    static Errors errors;
    return errors;
}

}  // namespace informula::python

PYBIND11_MODULE(_informula, m) {
    using namespace informula::python;
    informula::SelectSpanishWindows1252();
    InitValuesBridge();
    m.doc() = "The informula formula engine, function library, barcodes and reports.";
    // Made before the Bind calls, since the evaluator's strict mode raises ModuleErrors().formula;
    // each new exception type is a new reference, so it is stolen rather than borrowed.
    ModuleErrors().formula = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc("informula.FormulaError", "A formula answered an error text (its args[0]).",
                                  PyExc_Exception, nullptr));
    ModuleErrors().barcode = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "informula.BarcodeError", "The value cannot be encoded: the record's message.", PyExc_ValueError,
        nullptr));
    m.attr("FormulaError") = ModuleErrors().formula;
    m.attr("BarcodeError") = ModuleErrors().barcode;
    BindEvaluator(m);
    BindBarcode(m);
    BindReport(m);
}
