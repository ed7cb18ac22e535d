"""The engine from Python: the README's C++ example redone, host functions, strictness, plans and threads."""
from concurrent.futures import ThreadPoolExecutor
from decimal import Decimal

import pytest

import informula


def test_the_api_example_in_python():
    ev = informula.Evaluator()
    record = {"OMEMQUERY.FAMILIA": "A", "OMEMQUERY.PRECIO": 10, "OMEMQUERY.NOMBRE": "ñandú"}
    ev.state = {"nIndiceRegistro": 1, "hRegistroAnterior": {"omemquery.familia": "B"}}
    assert ev.state["nIndiceRegistro"] == 1
    assert ev.evaluate("IIF(OMEMQUERY.FAMILIA == 'A', OMEMQUERY.PRECIO * 2, 0)", record) == 20
    assert ev.text("Previous(OMEMQUERY.FAMILIA)", record) == "B"
    assert ev.text("10 / 4", record) == "2.50"
    assert ev.text("Upper(OMEMQUERY.NOMBRE)", record) == "ÑANDÚ"
    assert ev.text("MISSING", record) == "[Variable no encontrada: MISSING]"
    assert ev.last_error == "[Variable no encontrada: MISSING]"
    ev.reset_error()
    assert ev.last_error == ""
    ev.define_function("Iva", lambda base: (base * Decimal("1.21")).quantize(Decimal("0.01")))
    assert ev.text("Iva(OMEMQUERY.PRECIO)", record) == "12.10"
    assert ev.condition("OMEMQUERY.PRECIO > 5", record) and not ev.condition("[", record)


def test_host_function_errors_become_failure_texts():
    ev = informula.Evaluator()

    def fails(x):
        raise RuntimeError("no")

    ev.define_function("Falla", fails)
    assert ev.evaluate("Falla(1)") == "[Funcion FALLA no valida]"
    with pytest.raises(ValueError, match="ya definida"):
        ev.define_function("Upper", str.upper)


def test_strict_raises_the_bracketed_text():
    ev = informula.Evaluator()
    with pytest.raises(informula.FormulaError) as caught:
        ev.evaluate("MISSING", strict=True)
    assert caught.value.args[0] == "[Variable no encontrada: MISSING]"
    assert ev.evaluate("1 + 1", strict=True) == 2


def test_plans_and_a_large_record_give_what_evaluate_gives():
    ev = informula.Evaluator()
    formula = "IIF(FAMILIA == 'A', PRECIO, 0)"
    plan = ev.compile(formula)
    assert plan.compiled and plan.formula == formula
    for familia in "AB":
        record = {f"CAMPO{k}": k for k in range(18)} | {"FAMILIA": familia, "PRECIO": Decimal("9.95")}
        expected = Decimal("9.95") if familia == "A" else 0
        assert ev.evaluate(formula, record) == expected
        assert ev.evaluate_plan(plan, record) == expected
        assert ev.evaluate("iif(familia == 'A', precio, 0)", {k.lower(): v for k, v in record.items()}) == expected
    with pytest.raises(ValueError, match="another"):
        informula.Evaluator().evaluate_plan(plan, {})


@pytest.mark.parametrize("name, args, expected", [
    ("Left", ("informula", 4), "info"),
    ("Round", (Decimal("2.345"), 2), Decimal("2.35")),
    ("DToS", (__import__("datetime").date(2026, 2, 28),), "20260228"),
    ("Nope", (), "[Funcion no implementada: Nope]"),
])
def test_call(name, args, expected):
    assert informula.call(name, *args) == expected


def test_four_threads_one_evaluator_each_give_the_single_thread_results():
    formulas = ["IIF(FAMILIA == 'A', PRECIO * CANTIDAD, 0)", "Upper(FAMILIA) + Str(CANTIDAD, 3)",
                "Round(PRECIO / 3, 2)", "Left(FAMILIA, 1) == 'A' .AND. CANTIDAD > 20"]
    records = [{"FAMILIA": "AB"[n % 2], "PRECIO": Decimal(n) / 4, "CANTIDAD": n % 50} for n in range(2000)]

    def work(_=None):
        ev = informula.Evaluator()
        return [ev.evaluate(f, r) for r in records for f in formulas]

    expected = work()
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(work, range(4)))
    assert all(r == expected for r in results)
