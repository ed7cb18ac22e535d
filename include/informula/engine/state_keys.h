// The keys a host writes for TEvaluadorFormulas to read: those of the execution state (SetEstadoEjecucion)
// and those of the options (New, Init, SetOpciones). Each is named here once; the engine, the report walk
// and the hosts use these names, so a key spelt differently anywhere is a compile error, not a key the
// engine silently never finds.
#pragma once

#include <string_view>

namespace informula {

// ---- execution state, in the order of the engine's defaults (EstadoEjecucionPorDefecto) ----
inline constexpr std::string_view kEstadoPaginaActual = "nPaginaActual";                  // default 1
inline constexpr std::string_view kEstadoTotalPaginas = "nTotalPaginas";                  // default 1
inline constexpr std::string_view kEstadoTotalPaginasConocido = "lTotalPaginasConocido";  // default true
inline constexpr std::string_view kEstadoLastPageDisponible = "lLastPageDisponible";      // default true
inline constexpr std::string_view kEstadoIndiceRegistro = "nIndiceRegistro";              // default -1
inline constexpr std::string_view kEstadoTotalRegistros = "nTotalRegistros";              // default 0
inline constexpr std::string_view kEstadoRegistroAnterior = "hRegistroAnterior";          // default {}
inline constexpr std::string_view kEstadoRegistroSiguiente = "hRegistroSiguiente";        // default {}
// Grouping key text => the pages its records print on: an array, or a hash holding it under kEstadoPaginas.
inline constexpr std::string_view kEstadoPaginacionPorClave = "hPaginacionPorClave";  // default {}
inline constexpr std::string_view kEstadoPaginas = "aPaginas";

// ---- options ----
// The report's detail rows, which Sum and the repeating functions walk.
inline constexpr std::string_view kOpcionRegistrosDetalle = "aRegistrosDetalleRuntime";
// The work limits of one outermost evaluation and the bytes of the plan caches (see kLimitePasos ...).
inline constexpr std::string_view kOpcionLimitePasos = "nLimitePasos";
inline constexpr std::string_view kOpcionLimiteBytes = "nLimiteBytes";
inline constexpr std::string_view kOpcionLimiteCaches = "nLimiteCaches";
// AskString's answers: key => the text the host collected.
inline constexpr std::string_view kOpcionRespuestasAskString = "hAskStringValues";
// ProjectPath's folder, full path and file name.
inline constexpr std::string_view kOpcionProjectPath = "cProjectPath";
inline constexpr std::string_view kOpcionProjectFilePath = "cProjectFilePath";
inline constexpr std::string_view kOpcionProjectFileName = "cProjectFileName";
// true: a formula variable that reaches itself answers an error text instead of its own formula.
inline constexpr std::string_view kOpcionDetectarCircularidad = "detectarCircularidad";

}  // namespace informula
