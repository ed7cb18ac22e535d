// Barcode: hands the value over to the barcode class, one fresh object per call.
#include "informula/barcode/barcode_util.h"
#include "informula/barcode/record_keys.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"

namespace informula {

Value TFuncFormulas::Barcode(const Value& xValor, const Value& cTipo, const Value& hOpciones) {
    // A record, not a bracketed text: the renderer reads its error from it, and the evaluator passes
    // records through untouched.
    if (xValor.IsNil() || cTipo.IsNil())
        return Value(MakeHash({{Value(barcode_record::kTipo), Value(barcode_record::kTipoBarcode)},
                               {Value(barcode_record::kError), Value("Funcion Barcode no valida")}}));
    return TBarcodeUtil::New().Crear(xValor, cTipo, hOpciones);
}

}  // namespace informula
