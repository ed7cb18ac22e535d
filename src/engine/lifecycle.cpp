// The evaluator's life: New, Init, Create, End, and the host's settings.
#include "compiled_plan.h"
#include "constants.h"
#include "informula/engine/evaluador_formulas.h"
#include "informula/engine/state_keys.h"
#include "informula/functions/func_formulas.h"
#include "report_functions.h"

namespace informula {

namespace {

HashPtr HashOVacio(const Value& v) {
    return v.IsHash() ? v.HashRef() : MakeHash();
}

}  // namespace

TEvaluadorFormulas::TEvaluadorFormulas() : m_(std::make_unique<Maquinaria>()) {}

TEvaluadorFormulas::~TEvaluadorFormulas() = default;

TEvaluadorFormulas::Corte TEvaluadorFormulas::UltimoCorte() const noexcept {
    return m_->ultimoCorte_;
}

std::shared_ptr<TEvaluadorFormulas> TEvaluadorFormulas::New(const Value& hOpcionesHost,
                                                            const Value& oBiblioteca) {
    std::shared_ptr<TEvaluadorFormulas> ev(new TEvaluadorFormulas());
    ev->Init(hOpcionesHost, oBiblioteca);
    return ev;
}

TEvaluadorFormulas& TEvaluadorFormulas::Init(const Value& hOpcionesHost, const Value& oBiblioteca) {
    hOpciones = HashOVacio(hOpcionesHost);
    LeerLimites();
    hConstantes = engine::TablaConstantes();
    m_->constantesNormales.De(*hConstantes);
    hVariablesResolviendo = MakeHash();
    hEstadoEjecucion = EstadoEjecucionPorDefecto();
    m_->lEstadoFusionado = false;
    m_->OlvidarPaginas();
    hFormulaPlanCache = MakeHash();
    hExecutablePlanCache = MakeHash();
    hResolvedVariableCache = MakeHash();
    m_->oRegistroCompilado = std::make_shared<RegistroCompilado>();
    cLastError.clear();
    oFuncFormulas = oBiblioteca;
    lCreated = false;
    m_->nProfundidad = 0;
    m_->lProfundidadExcedida = false;
    return *this;
}

TEvaluadorFormulas& TEvaluadorFormulas::Create() {
    if (oFuncFormulas.IsNil()) {
        std::shared_ptr<TFuncFormulas> biblioteca = TFuncFormulas::New();
        biblioteca->Create();
        oFuncFormulas = Value(ObjectPtr(std::move(biblioteca)));
    }
    lCreated = true;
    return *this;
}

// The library is ended whether this object made it or the host handed it in: the evaluator is its only
// user, and nothing else in the system ends it.
Value TEvaluadorFormulas::End() {
    hOpciones = MakeHash();
    hConstantes = MakeHash();
    hVariablesResolviendo = MakeHash();
    hEstadoEjecucion = MakeHash();
    m_->lEstadoFusionado = false;
    m_->OlvidarPaginas();
    hFormulaPlanCache = MakeHash();
    hExecutablePlanCache = MakeHash();
    hResolvedVariableCache = MakeHash();
    m_->oRegistroCompilado = std::make_shared<RegistroCompilado>();
    if (TFuncFormulas* biblioteca = Biblioteca()) biblioteca->End();
    oFuncFormulas = Value();
    lCreated = false;
    return Value();
}

TFuncFormulas* TEvaluadorFormulas::Biblioteca() const noexcept {
    if (!oFuncFormulas.IsObject()) return nullptr;
    return dynamic_cast<TFuncFormulas*>(oFuncFormulas.ObjectRef().get());
}

TEvaluadorFormulas& TEvaluadorFormulas::SetOpciones(const Value& hOpcionesHost) {
    hOpciones = HashOVacio(hOpcionesHost);
    LeerLimites();
    return ClearResolvedVariableCache();
}

TEvaluadorFormulas& TEvaluadorFormulas::SetFuncFormulas(const Value& oBiblioteca) {
    oFuncFormulas = oBiblioteca;
    return *this;
}

namespace {

// A host walking a report sets a state of the same keys before every record. While the evaluator alone
// holds the merged state, such a state's values are assigned into it where they stand: the merge would
// give a table of the same keys in the same order, and nothing is allocated or hashed anew. A host that
// kept the previous state table still has it unchanged, since the table is then shared and made anew.
bool AsignarEnSuSitio(HashPtr& estado, bool fusionado, const std::vector<Value>& claves,
                      std::vector<Hash::Bookmark>& marcas, const Value& hEstado) {
    if (!fusionado || !estado || estado.use_count() != 1) return false;
    const std::size_t n = hEstado.IsHash() ? hEstado.AsHash().Len() : 0;
    if (n != claves.size()) return false;
    if (n == 0) return true;
    const Hash& nuevo = hEstado.AsHash();
    std::size_t k = 0;
    for (const auto& e : nuevo)
        if (!ExactEquals(e.key, claves[k++])) return false;
    // A table the host replaced through the public member may lack a key: then it is merged anew (what
    // was assigned by then is dropped with it). Text keys are found where they were found the last time.
    k = 0;
    for (const auto& e : nuevo) {
        Hash::Bookmark& marca = marcas[k++];
        Value* v = e.key.IsText() ? estado->FindHashed(e.key.AsText(), e.code, marca) : estado->Find(e.key);
        if (v == nullptr) return false;
        *v = e.value;
    }
    return true;
}

}  // namespace

// The host's state is laid over the defaults and never modified. Keys are matched exactly here; the
// case-insensitive readers then find the default key first.
TEvaluadorFormulas& TEvaluadorFormulas::SetEstadoEjecucion(const Value& hEstado) {
    if (!AsignarEnSuSitio(hEstadoEjecucion, m_->lEstadoFusionado, m_->aClavesEstado, m_->aMarcasEstado,
                          hEstado)) {
        hEstadoEjecucion = HashMerge(Value(EstadoEjecucionPorDefecto()), hEstado);
        m_->lEstadoFusionado = true;
        m_->aClavesEstado.clear();
        if (hEstado.IsHash())
            for (const auto& e : hEstado.AsHash()) m_->aClavesEstado.push_back(e.key);
        m_->aMarcasEstado.assign(m_->aClavesEstado.size(), Hash::Bookmark{});
    }
    return ClearResolvedVariableCache();
}

void TEvaluadorFormulas::LeerLimites() {
    const Value opciones(hOpciones);
    const auto limite = [&](std::string_view cClave, std::int64_t nDefecto) {
        const std::int64_t n = engine::EnteroODefecto(HashGet(opciones, Value(cClave), Value()), nDefecto);
        return n > 0 ? n : nDefecto;
    };
    m_->nLimitePasos_ = limite(kOpcionLimitePasos, kLimitePasos);
    m_->nLimiteBytes_ = limite(kOpcionLimiteBytes, kLimiteBytes);
    m_->nLimiteCaches_ = limite(kOpcionLimiteCaches, kLimiteCaches);
}

void TEvaluadorFormulas::LiberarCaches() noexcept {
    hFormulaPlanCache.reset();
    hExecutablePlanCache.reset();
    hResolvedVariableCache.reset();
    m_->oRegistroCompilado.reset();
    // Empty tables are small; should even these fail, the readers treat a missing table as empty.
    try {
        hFormulaPlanCache = MakeHash();
        hExecutablePlanCache = MakeHash();
        hResolvedVariableCache = MakeHash();
        m_->oRegistroCompilado = std::make_shared<RegistroCompilado>();
    } catch (...) {
    }
}

TEvaluadorFormulas& TEvaluadorFormulas::ClearResolvedVariableCache() {
    // An empty cache that nobody else holds is as good as a new one (a report without formula variables
    // clears it before every record).
    if (hResolvedVariableCache && hResolvedVariableCache.use_count() == 1 &&
        hResolvedVariableCache->Len() == 0)
        return *this;
    hResolvedVariableCache = MakeHash();
    return *this;
}

// No current record, one page known to be the last, no neighbours, no grouping pages.
HashPtr TEvaluadorFormulas::EstadoEjecucionPorDefecto() {
    using engine::Clave;
    using engine::NombreClave;
    return MakeHash({
        {NombreClave(Clave::PaginaActual), 1},
        {NombreClave(Clave::TotalPaginas), 1},
        {NombreClave(Clave::TotalPaginasConocido), true},
        {NombreClave(Clave::LastPageDisponible), true},
        {NombreClave(Clave::IndiceRegistro), -1},
        {NombreClave(Clave::TotalRegistros), 0},
        {NombreClave(Clave::RegistroAnterior), Value::NewHash()},
        {NombreClave(Clave::RegistroSiguiente), Value::NewHash()},
        {NombreClave(Clave::PaginacionPorClave), Value::NewHash()},
    });
}

}  // namespace informula
