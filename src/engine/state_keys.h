// The keys of the execution state that the engine reads, in the order of its defaults, and the option that
// carries the detail rows, as an index into one table of their names (informula/engine/state_keys.h). The
// readers find a key through Maquinaria::Leer, which keeps where it was found, so a key read for every
// record is not hashed again for each.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "informula/engine/state_keys.h"

namespace informula::engine {

enum class Clave : std::uint8_t {
    PaginaActual,
    TotalPaginas,
    TotalPaginasConocido,
    LastPageDisponible,
    IndiceRegistro,
    TotalRegistros,
    RegistroAnterior,
    RegistroSiguiente,
    PaginacionPorClave,
    RegistrosDetalle,  // an option, not a key of the state
};

inline constexpr std::array<std::string_view, 10> kNombresClave = {
    kEstadoPaginaActual,       kEstadoTotalPaginas,      kEstadoTotalPaginasConocido,
    kEstadoLastPageDisponible, kEstadoIndiceRegistro,    kEstadoTotalRegistros,
    kEstadoRegistroAnterior,   kEstadoRegistroSiguiente, kEstadoPaginacionPorClave,
    kOpcionRegistrosDetalle,
};

constexpr std::string_view NombreClave(Clave clave) noexcept {
    return kNombresClave[static_cast<std::size_t>(clave)];
}

}  // namespace informula::engine
