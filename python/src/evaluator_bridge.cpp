// Evaluator (TEvaluadorFormulas) and call (TFuncFormulas) for Python.
#include <pybind11/stl.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "bridges.h"
#include "informula/barcode/record_keys.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/functions/func_formulas.h"
#include "informula/values.h"
#include "informula/values/record_binder.h"
#include "values_bridge.h"

namespace informula::python {

namespace {

// The formulas whose fields one evaluator remembers, and its compiled plans, stay within this many.
constexpr std::size_t kMaxRemembered = 4096;

// A compiled formula: the plan when the formula has one, else its text for the interpreter.
struct Plan {
    const void* owner = nullptr;
    std::string formula;
    Value plan;
};

// A Python callable held by the engine: released with the interpreter's lock held, wherever the engine
// lets it go.
struct HeldCallable {
    py::object fn;
    ~HeldCallable() {
        py::gil_scoped_acquire gil;
        fn = py::object();
    }
};

class Evaluator {
  public:
    explicit Evaluator(py::object options)
        : ev_(TEvaluadorFormulas::New(options.is_none() ? Value() : ToValue(options))) {
        ev_->Create();
    }
    ~Evaluator() { ev_->End(); }

    py::object Evaluate(py::handle formula, py::handle variables, bool strict) {
        Formula& f = FormulaOf(formula);
        const Value result = ev_->Evaluar(f.text, Bound(f, variables));
        if (strict) RaiseOnError(result);
        return values_.Of(result);
    }

    py::str Text(py::handle formula, py::handle variables) {
        const std::string text = ToEngineText(formula, "formula");
        return ToPythonText(ev_->EvaluarTexto(Value(text), Variables(text, variables)));
    }

    bool Condition(py::handle formula, py::handle variables) {
        const std::string text = ToEngineText(formula, "formula");
        return ev_->CumpleCondicion(Value(text), Variables(text, variables));
    }

    py::object State() const { return ToPython(Value(ev_->hEstadoEjecucion)); }
    void SetState(py::handle state) { ev_->SetEstadoEjecucion(ToValue(state)); }
    py::str LastError() const { return ToPythonText(ev_->cLastError); }
    void ResetError() { ev_->ResetLastError(); }

    void DefineFunction(py::handle name, py::object fn) {
        if (!PyCallable_Check(fn.ptr())) throw py::type_error("define_function needs a callable");
        auto held = std::make_shared<HeldCallable>();
        held->fn = std::move(fn);
        const Value answer =
            ev_->DefineFunction(ToEngineText(name, "name"), [held](std::span<const Value> args) {
                py::gil_scoped_acquire gil;
                py::tuple arguments(args.size());
                for (std::size_t k = 0; k < args.size(); ++k) arguments[k] = ToPython(args[k]);
                try {
                    return ToValue(held->fn(*arguments));
                } catch (py::error_already_set& e) {
                    // The engine turns any exception of a host function into its own failure text.
                    throw std::runtime_error(e.what());
                }
            });
        if (!answer.IsNil()) throw py::value_error(std::string(ToPythonText(ValueToText(answer))));
    }

    Plan Compile(py::handle formula) {
        const std::string text = ToEngineText(formula, "formula");
        HashPtr plan = ev_->CompileFormulaPlan(Value(text));
        return Plan{this, text, plan ? Value(std::move(plan)) : Value()};
    }

    py::object EvaluatePlan(const Plan& plan, py::handle variables, bool strict) {
        if (plan.owner != this) throw py::value_error("the plan was compiled by another Evaluator");
        const Value vars = Variables(plan.formula, variables);
        const Value result = plan.plan.IsNil()
                                 ? ev_->Evaluar(Value(plan.formula), vars)
                                 : (ev_->ResetLastError(), ev_->EvaluateFormulaPlan(plan.plan, vars));
        if (strict) RaiseOnError(result);
        return values_.Of(result);
    }

  private:
    // As the command line's --strict: a recorded error, or an error record.
    void RaiseOnError(const Value& result) {
        const Value* error = result.IsHash() ? result.AsHash().Find(barcode_record::kError) : nullptr;
        const bool record = error != nullptr;
        if (ev_->cLastError.empty() && !record) return;
        const std::string text = result.IsText() ? result.AsText()
                                 : record        ? ValueToText(*error)
                                                 : ev_->cLastError;
        PyErr_SetObject(ModuleErrors().formula.ptr(), ToPythonText(text).ptr());
        throw py::error_already_set();
    }

    // The variable table of a formula. A formula that reads nothing but its record's fields needs only
    // those of a large dict: they alone are converted when the dict holds each under its exact name (the
    // engine matches names without regard to case, which a dict lookup cannot).
    Value Variables(const std::string& formula, py::handle variables) {
        if (variables.is_none()) return Value();
        if (!PyDict_Check(variables.ptr()) || PyDict_Size(variables.ptr()) <= 4) return ToValue(variables);
        const std::vector<py::object>* names = FieldsOf(formula);
        if (names == nullptr) return ToValue(variables);
        auto table = MakeHash();
        table->Reserve(names->size());
        for (const py::object& name : *names) {
            PyObject* value = PyDict_GetItemWithError(variables.ptr(), name.ptr());
            if (value == nullptr) {
                if (PyErr_Occurred()) throw py::error_already_set();
                return ToValue(variables);
            }
            table->Set(Value(ToEngineText(name)), ToValue(value));
        }
        return Value(std::move(table));
    }

    // A formula met lately, by its str: its engine text made once, and for a formula that reads only its
    // record's fields, their names as str and a table of them filled afresh for each record.
    struct Formula {
        py::object source;
        Value text;
        std::vector<py::object> names;
        std::unique_ptr<RecordBinder> binder;
    };

    Formula& FormulaOf(py::handle formula) {
        // The same str object is the same text; another str of the same text is found by comparing.
        for (Formula& f : formulas_)
            if (f.source.ptr() == formula.ptr()) return f;
        if (PyUnicode_Check(formula.ptr()))
            for (Formula& f : formulas_)
                if (f.source && PyUnicode_Compare(f.source.ptr(), formula.ptr()) == 0) return f;
        Formula& f = formulas_[next_formula_];
        next_formula_ = (next_formula_ + 1) % formulas_.size();
        f = Formula{};
        const std::string text = ToEngineText(formula, "formula");
        if (const std::vector<py::object>* names = FieldsOf(text)) {
            std::vector<std::string> fields;
            for (const py::object& name : *names) {
                fields.push_back(ToEngineText(name));
                f.names.push_back(name);
            }
            f.binder = std::make_unique<RecordBinder>(MakeHash(), std::move(fields));
        }
        f.text = Value(text);
        f.source = py::reinterpret_borrow<py::object>(formula);
        return f;
    }

    // The variable table of a record as Variables makes it, the fields written into the formula's own
    // table when it has one.
    Value Bound(Formula& f, py::handle variables) {
        if (!f.binder || !PyDict_Check(variables.ptr()) || PyDict_Size(variables.ptr()) <= 4)
            return Variables(f.text.AsText(), variables);
        // The table is the formula's again after an evaluation that kept it (a host function may).
        if (f.binder->Table().use_count() != 1) {
            std::vector<std::string> fields;
            for (const py::object& name : f.names) fields.push_back(ToEngineText(name));
            f.binder = std::make_unique<RecordBinder>(MakeHash(), std::move(fields));
        }
        for (std::size_t k = 0; k < f.names.size(); ++k) {
            PyObject* value = PyDict_GetItemWithError(variables.ptr(), f.names[k].ptr());
            if (value == nullptr) {
                if (PyErr_Occurred()) throw py::error_already_set();
                return ToValue(variables);
            }
            if (AssignDirect(*f.binder->At(k), value)) continue;
            if (const Value* known = KeptValue(value))
                f.binder->Set(k, *known);  // assigned in place: a text reuses the room of the one before
            else
                f.binder->Set(k, ToValue(value));
        }
        return Value(f.binder->Table());
    }

    const std::vector<py::object>* FieldsOf(const std::string& formula) {
        auto known = fields_.find(formula);
        if (known == fields_.end()) {
            if (fields_.size() >= kMaxRemembered) fields_.clear();
            std::optional<std::vector<py::object>> names;
            if (std::optional<std::vector<std::string>> fields = ev_->CamposDeRegistro(formula)) {
                names.emplace();
                for (const std::string& f : *fields) {
                    // Interned, as the names a program writes are: a dict finds the same object at once.
                    PyObject* name = ToPythonText(f).release().ptr();
                    PyUnicode_InternInPlace(&name);
                    names->push_back(py::reinterpret_steal<py::object>(name));
                }
            }
            known = fields_.emplace(formula, std::move(names)).first;
        }
        return known->second ? &*known->second : nullptr;
    }

    std::shared_ptr<TEvaluadorFormulas> ev_;
    std::unordered_map<std::string, std::optional<std::vector<py::object>>> fields_;
    std::array<Formula, 8> formulas_;
    std::size_t next_formula_ = 0;
    PythonValues values_;
};

// evaluate, called straight from the interpreter's vector call: a call per record is mostly the cost of
// reaching the engine, and pybind11's dispatcher (its overloads, its keyword table) would be most of it.
PyTypeObject* evaluator_type = nullptr;

PyObject* FastEvaluate(PyObject* self, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
    try {
        if (!PyObject_TypeCheck(self, evaluator_type)) throw py::type_error("evaluate needs an Evaluator");
        auto* inst = reinterpret_cast<py::detail::instance*>(self);
        py::detail::value_and_holder vh = inst->get_value_and_holder();
        if (!vh.holder_constructed()) throw py::type_error("the Evaluator was not initialised");
        const Py_ssize_t given = PyVectorcall_NARGS(nargsf);
        if (given > 2) throw py::type_error("evaluate takes at most 2 positional arguments");
        PyObject* formula = given > 0 ? args[0] : nullptr;
        PyObject* variables = given > 1 ? args[1] : Py_None;
        bool strict = false;
        const Py_ssize_t named = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < named; ++k) {
            PyObject* name = PyTuple_GET_ITEM(kwnames, k);
            PyObject* value = args[given + k];
            if (PyUnicode_CompareWithASCIIString(name, "strict") == 0) {
                const int truth = PyObject_IsTrue(value);
                if (truth < 0) throw py::error_already_set();
                strict = truth == 1;
            } else if (PyUnicode_CompareWithASCIIString(name, "formula") == 0 && formula == nullptr) {
                formula = value;
            } else if (PyUnicode_CompareWithASCIIString(name, "variables") == 0 && given < 2) {
                variables = value;
            } else {
                throw py::type_error("evaluate got an unexpected or repeated keyword argument '" +
                                     std::string(py::str(name)) + "'");
            }
        }
        if (formula == nullptr) throw py::type_error("evaluate missing required argument 'formula'");
        return vh.value_ptr<Evaluator>()->Evaluate(formula, variables, strict).release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    return nullptr;
}

PyMethodDef fast_evaluate = {"evaluate",
                             reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&FastEvaluate)),
                             METH_FASTCALL | METH_KEYWORDS,
                             R"(evaluate($self, /, formula, variables=None, *, strict=False)
--

The formula's value against a dict of variables. A failure is a value, the engine's bracketed
text; with strict=True it raises FormulaError carrying that text.)"};

py::object Call(py::handle name, py::args args) {
    thread_local std::shared_ptr<TFuncFormulas> library = [] {
        auto lib = TFuncFormulas::New();
        lib->Create();
        return lib;
    }();
    const std::string function = ToEngineText(name, "name");
    std::vector<Value> values;
    values.reserve(args.size());
    for (py::handle a : args) values.push_back(ToValue(a));
    return ToPython(library->Ejecutar(function, values));
}

}  // namespace

void BindEvaluator(py::module_& m) {
    py::class_<Plan>(m, "Plan", "A formula compiled by Evaluator.compile, for Evaluator.evaluate_plan.")
        .def_property_readonly("formula", [](const Plan& p) { return ToPythonText(p.formula); })
        .def_property_readonly(
            "compiled", [](const Plan& p) { return !p.plan.IsNil(); },
            "Whether the engine has a compiled form of it (else it is interpreted).")
        .def("__repr__", [](const Plan& p) {
            return "<informula.Plan " + std::string(py::repr(ToPythonText(p.formula))) +
                   (p.plan.IsNil() ? " interpreted>" : " compiled>");
        });

    py::class_<Evaluator> evaluator(m, "Evaluator",
                                    R"(The formula engine. One thread at a time: give each thread its own.

options: a dict of the engine's options (or None).)");
    evaluator.def(py::init<py::object>(), py::arg("options") = py::none())
        .def("text", &Evaluator::Text, py::arg("formula"), py::arg("variables") = py::none(),
             "The formula's value as a report prints it (logicals as true/false).")
        .def("condition", &Evaluator::Condition, py::arg("formula"), py::arg("variables") = py::none(),
             "Whether the condition holds: the empty condition holds, an invalid one does not.")
        .def_property("state", &Evaluator::State, &Evaluator::SetState,
                      "The execution state (a dict): page, record index, neighbouring records ...; set it "
                      "with a dict laid over the defaults.")
        .def_property_readonly("last_error", &Evaluator::LastError,
                               "The last recorded error text; '' when none.")
        .def("reset_error", &Evaluator::ResetError, "Clears last_error.")
        .def("define_function", &Evaluator::DefineFunction, py::arg("name"), py::arg("fn"),
             R"(Adds a function of your own, called with Python values; its return value goes back to the
formula, and an exception inside it becomes the engine's failure text.)")
        .def("compile", &Evaluator::Compile, py::arg("formula"),
             "The formula compiled once, for evaluate_plan.")
        .def("evaluate_plan", &Evaluator::EvaluatePlan, py::arg("plan"), py::arg("variables") = py::none(),
             py::kw_only(), py::arg("strict") = false, "evaluate for a formula compiled by this Evaluator.");
    evaluator_type = reinterpret_cast<PyTypeObject*>(evaluator.ptr());
    py::object method = py::reinterpret_steal<py::object>(PyDescr_NewMethod(evaluator_type, &fast_evaluate));
    if (!method) throw py::error_already_set();
    evaluator.attr("evaluate") = method;

    m.def("call", &Call, py::arg("name"),
          R"(Calls the function library by name with Python values: call("Left", "informula", 4) == "info".
A failure is a value: the library's bracketed text.)");
}

}  // namespace informula::python
