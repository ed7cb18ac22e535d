// The parts of the module, each adding its classes and functions.
#pragma once

#include <pybind11/pybind11.h>

namespace informula::python {

namespace py = pybind11;

// FormulaError and BarcodeError, made when the module loads.
struct Errors {
    py::object formula, barcode;
};
Errors& ModuleErrors();

void BindEvaluator(py::module_& m);
void BindBarcode(py::module_& m);
void BindReport(py::module_& m);

}  // namespace informula::python
