import os
from typing import Any, Iterable, Mapping, Optional, Union

from ._informula import (Barcode as Barcode, BarcodeError as BarcodeError, Evaluator as Evaluator,
                         FormulaError as FormulaError, Plan as Plan, barcode as barcode, call as call)

class Report:
    def __init__(self, definition: Union[Mapping[str, Any], str, os.PathLike]) -> None: ...
    def run(self, records: Optional[Iterable[Mapping[str, Any]]] = None) -> Any: ...
