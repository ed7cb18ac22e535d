"""Values both ways: every kind, places kept, dates, nested containers, and the refusals."""
import datetime
import random
import re
from decimal import Decimal

import numpy
import pandas
import pytest

import informula

ev = informula.Evaluator()

# (value handed in, value the engine gives back)
ROUND_TRIPS = [
    (None, None),
    (True, True),
    (False, False),
    (0, 0),
    (-(2 ** 63), -(2 ** 63)),
    (2 ** 63 - 1, 2 ** 63 - 1),
    (Decimal("12.50"), Decimal("12.50")),
    (Decimal("-0.001"), Decimal("-0.001")),
    (Decimal("7"), 7),
    (12.5, Decimal("12.5")),
    (3.0, Decimal("3.0")),
    ("", ""),
    ("ñandú €", "ñandú €"),
    (datetime.date(2026, 2, 28), datetime.date(2026, 2, 28)),
    (datetime.datetime(2026, 2, 28, 9, 30, 5, 250000), datetime.datetime(2026, 2, 28, 9, 30, 5, 250000)),
    ([1, "a", [Decimal("1.5"), None]], [1, "a", [Decimal("1.5"), None]]),
    ((1, 2), [1, 2]),
    ({"b": 1, "a": {"c": [True]}}, {"b": 1, "a": {"c": [True]}}),
    (numpy.int64(7), 7),
    (numpy.float64(2.25), Decimal("2.25")),
    (numpy.bool_(True), True),
    (numpy.datetime64("2026-02-28T09:30:05.125"), datetime.datetime(2026, 2, 28, 9, 30, 5, 125000)),
    (pandas.Timestamp("2026-02-28 09:30"), datetime.datetime(2026, 2, 28, 9, 30)),
    (pandas.NaT, None),
]


@pytest.mark.parametrize("given, expected", ROUND_TRIPS)
def test_value_round_trip(given, expected):
    got = ev.evaluate("X", {"X": given})
    assert got == expected and type(got) is type(expected)
    if isinstance(expected, Decimal):
        assert str(got) == str(expected)  # the places are kept


def test_decimals_keep_digits_and_places_both_ways():
    # Decimals are read from and made into their fields where the interpreter's layout allows; every
    # digit, place and sign must come out as the engine's own text of the same number says.
    rng = random.Random(7)
    cases = ["-0.000", "0E-3", "0.0000001", "99999999999999999999.5", "0.1234567890123456789", "1E+2"]
    for _ in range(3000):
        coefficient = rng.randrange(0, 10 ** rng.randrange(1, 20))
        cases.append(f"{rng.choice(['', '-'])}{coefficient}E-{rng.randrange(0, 25)}")
    for case in cases:
        given = Decimal(case)
        for formula in ("X", "X * 1", "X + 0.001"):
            got = ev.evaluate(formula, {"X": given})
            text = ev.text(formula, {"X": given})
            if not re.fullmatch(r"-?\d+(\.\d+)?", text):
                continue  # past the display width: asterisks, and the Decimal carries the value
            if isinstance(got, Decimal) and got != got.to_integral_value():
                assert f"{got:f}" == text, (case, formula)
            else:  # a whole value's text drops its places
                assert got == Decimal(text), (case, formula)


def test_dict_order_is_kept():
    assert list(ev.evaluate("X", {"X": {"z": 1, "a": 2, "m": 3}})) == ["z", "a", "m"]


def test_engine_values_reach_python_typed():
    assert ev.evaluate("10 / 4") == Decimal("2.50")
    assert ev.evaluate("Upper('ñandú')") == "ÑANDÚ"
    assert ev.text("1 == 1") == "true"


@pytest.mark.parametrize("given, error, words", [
    ("Ā", ValueError, "U+0100"),
    ("😀", ValueError, "U+1F600"),
    (2 ** 64, ValueError, "64 bits"),
    (b"bytes", TypeError, "bytes"),
    (object(), TypeError, "object"),
    (Decimal("NaN"), ValueError, "NaN"),
])
def test_refusals(given, error, words):
    with pytest.raises(error, match=re.escape(words)):
        ev.evaluate("X", {"X": given})


def test_a_formula_outside_windows_1252_is_refused():
    with pytest.raises(ValueError, match="formula"):
        ev.evaluate("'😀'")


def test_deep_nesting_is_refused_not_crashed():
    nested = []
    for _ in range(2000):
        nested = [nested]
    with pytest.raises(ValueError, match="nested"):
        ev.evaluate("X", {"X": nested})
