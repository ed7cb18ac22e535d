// The comparison split: the leftmost comparison operator outside quotes and parentheses.
#include <array>

#include "informula/engine/evaluador_formulas.h"
#include "informula/values/text_ops.h"
#include "scan_state.h"

namespace informula {

// comparison := left op right. At each position the operators are tried in this order, so the
// two-character ones win over ">" and "<" ("<>" is not "<" followed by ">"). A single "=" is no operator:
// «a => b» splits at ">" into «a =» and «b».
std::optional<TEvaluadorFormulas::SeparacionComparacion> TEvaluadorFormulas::SepararComparacion(
    std::string_view cTexto) {
    static constexpr std::array<std::string_view, 7> kOperadores = {">=", "<=", "==", "!=", "<>", ">", "<"};
    engine::EstadoEscaneo estado;
    for (std::size_t i = 0; i < cTexto.size(); ++i) {
        if (estado.Consumir(cTexto[i]) || estado.Profundidad() > 0) continue;
        const std::string_view resto = cTexto.substr(i);
        for (std::string_view op : kOperadores) {
            if (resto.starts_with(op)) {
                return SeparacionComparacion{TrimView(cTexto.substr(0, i)), op,
                                             TrimView(resto.substr(op.size()))};
            }
        }
    }
    return std::nullopt;
}

}  // namespace informula
