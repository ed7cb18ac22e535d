// Compiling a formula text into a plan tree, once per text, and the native copy of each tree.
#include "compiled_plan.h"
#include "engine_names.h"
#include "formula_plan.h"
#include "informula/engine/variables.h"
#include "informula/functions/func_formulas.h"
#include "informula/functions/value_rules.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "nesting_level.h"
#include "variable_tables.h"

namespace informula {

using engine::CampoPlan;
using engine::TipoNodo;
using engine::TipoPlan;

namespace {

// No node has more than four fields: room for them at once instead of growing the hash field by field.
HashPtr NuevoNodo(std::string_view tipo) {
    auto nodo = MakeHash();
    nodo->Reserve(4);
    nodo->Set(engine::kNodoTipo, Value(tipo));
    return nodo;
}

HashPtr NodoValor(Value valor) {
    HashPtr nodo = NuevoNodo(engine::kNodoValor);
    nodo->Set(engine::kCampoValor, std::move(valor));
    return nodo;
}

const std::vector<Value>& Textos(const Hash& plan, std::string_view campo) {
    static const std::vector<Value> kNinguno;
    const Value& v = CampoPlan(plan, campo);
    return v.IsArray() ? v.AsArray().items : kNinguno;
}

std::string_view Texto(const Value& v) noexcept {
    return v.IsText() ? std::string_view(v.AsText()) : std::string_view();
}

TipoNodo TipoDeNodo(const Hash& nodo) noexcept {
    static constexpr std::pair<std::string_view, TipoNodo> kTipos[] = {
        {engine::kNodoValor, TipoNodo::Valor},
        {engine::kNodoVariable, TipoNodo::Variable},
        {engine::kNodoComparacion, TipoNodo::Comparacion},
        {engine::kNodoNot, TipoNodo::Not},
        {engine::kNodoAnd, TipoNodo::And},
        {engine::kNodoOr, TipoNodo::Or},
        {engine::kNodoSuma, TipoNodo::Suma},
        {engine::kNodoIf, TipoNodo::If},
        {engine::kNodoFuncionMotor, TipoNodo::FuncionMotor},
        {engine::kNodoFuncion, TipoNodo::Funcion},
    };
    const Value& tipo = nodo.At(engine::kNodoTipo);
    if (!tipo.IsText()) return TipoNodo::Desconocido;
    for (const auto& [nombre, t] : kTipos)
        if (tipo.AsText() == nombre) return t;
    return TipoNodo::Desconocido;
}

}  // namespace

TEvaluadorFormulas::RegistroCompilado& TEvaluadorFormulas::Registro() {
    if (!m_->oRegistroCompilado) m_->oRegistroCompilado = std::make_shared<RegistroCompilado>();
    return *m_->oRegistroCompilado;
}

TEvaluadorFormulas::FormulaReciente* TEvaluadorFormulas::RegistroCompilado::Reciente(
    std::string_view cFormula) {
    const std::size_t n = cFormula.size();
    if (n == 0 || n > FormulaReciente::kMaxTextoReciente) return nullptr;
    const auto c = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(cFormula[i]));
    };
    FormulaReciente& r =
        formulasRecientes[(7 * n + 31 * c(0) + 131 * c(n / 2) + c(n - 1)) % formulasRecientes.size()];
    if (SameText(r.cFormula, cFormula)) return &r;
    r.cFormula.assign(cFormula);
    const std::string_view clave = QuitarParentesisExternos(TrimView(r.cFormula));
    r.nDesde = static_cast<std::size_t>(clave.data() - r.cFormula.data());
    r.nLargo = clave.size();
    r.nCodigo = TextKeyCode(clave);
    r.marca = Hash::Bookmark{};
    r.pNativo = nullptr;
    return &r;
}

// The cache key is the text as EvaluarFormula sees it (converted, trimmed, outer parentheses off), so
// «(a > 1)» and « a > 1» share one plan.
HashPtr TEvaluadorFormulas::CompileFormulaPlan(const Value& formula) {
    std::string conversion;
    const std::string_view clave = QuitarParentesisExternos(TrimView(ValueToTextView(formula, conversion)));
    const Value* entrada = EntradaPlanEjecutable(clave);
    return entrada != nullptr && entrada->IsHash() ? entrada->HashRef() : nullptr;
}

// A text is compiled at most once: afterwards the cache answers with the plan or with false, the marker
// that spares a text that does not compile a second failed build.
const Value* TEvaluadorFormulas::EntradaPlanEjecutable(std::string_view cClave) {
    // The same formula comes back record after record: its key's hash code is remembered, as comparing
    // the text costs less than hashing it again. The lookup itself is made every time.
    Hash::Bookmark marca;
    return EntradaPlanEjecutable(cClave, Registro().CodigoDeClave(cClave), marca);
}

const Value* TEvaluadorFormulas::EntradaPlanEjecutable(std::string_view cClave, std::uint64_t nCodigo,
                                                       Hash::Bookmark& marca) {
    Hash& cache = engine::Asegurar(hExecutablePlanCache);
    if (const Value* entrada = cache.FindHashed(cClave, nCodigo, marca)) return entrada;

    if (!m_->Reservar(static_cast<std::int64_t>(cClave.size()) + Maquinaria::kBytesNodo)) return nullptr;
    HashPtr plan = BuildExecutablePlan(cClave);
    // A build stopped by a cut-off says nothing of the text: nothing is kept, and it is built again later.
    if (m_->Abortando()) return nullptr;
    m_->ContarCache(cClave.size(), 2048);
    if (plan) {
        auto compilado = std::make_unique<PlanCompilado>();
        compilado->plan = plan;
        compilado->cTexto = std::string(cClave);
        Maquinaria::ConstructorCompilado(*this, *compilado, true).Raiz(Value(plan));
        Registro().planes.Poner(plan.get(), std::move(compilado));
        cache.Set(cClave, Value(std::move(plan)));
    } else {
        cache.Set(cClave, Value(false));
    }
    return cache.Find(cClave);
}

// The plan of the text decides the node; parts are compiled from their own plans, as they stand (a part
// still wrapped in parentheses plans as an atom that is no identifier, and so does not compile). Nested
// calls make a tree as deep as the nesting, so past kMaxProfundidad levels the text is left to the
// interpreter, which cuts such formulas off at that bound instead of running out of stack here.
HashPtr TEvaluadorFormulas::BuildExecutablePlan(std::string_view cTexto) {
    // A part built a moment ago beside one that did not compile is the node this build would make: from
    // the same text and the same cached plans, counted as this build would count it.
    if (auto& sueltos = Registro().sueltos; !sueltos.empty()) {
        if (const auto it = sueltos.find(cTexto); it != sueltos.end()) {
            const RegistroCompilado::NodoSuelto suelto = std::move(it->second);
            sueltos.erase(it);
            const std::int64_t nBytes = suelto.nNodos * Maquinaria::kBytesNodo;
            if (m_->Abortando() || !m_->Cabe(nBytes)) return nullptr;
            m_->Reservar(nBytes);
            return suelto.nodo;
        }
    }
    Maquinaria::ConstructorPlan constructor(*this);
    HashPtr plan = constructor.Nodo(cTexto, PlanFormula(cTexto));
    if (plan) m_->Reservar(constructor.Nodos() * Maquinaria::kBytesNodo);
    return plan;
}

HashPtr TEvaluadorFormulas::Maquinaria::ConstructorPlan::Parte(const HashPtr& padre, std::size_t k,
                                                               std::string_view cTexto) {
    if (registro_.nProfundidadConstruccion >= kMaxProfundidad) return nullptr;
    // A short part is found by its text as cheaply as by its position.
    constexpr std::size_t kLargo = 256;
    if (cTexto.size() < kLargo) return Nodo(cTexto, ev_.PlanFormula(cTexto));
    RegistroCompilado::PartesPlan& partes = registro_.partesDePlan[padre.get()];
    if (!partes.plan) partes.plan = padre;
    if (partes.partes.size() <= k) partes.partes.resize(k + 1);
    if (!partes.partes[k]) partes.partes[k] = ev_.PlanFormula(cTexto);
    const HashPtr plan = partes.partes[k];
    return Nodo(cTexto, plan);
}

TEvaluadorFormulas::Maquinaria::ConstructorPlan::Construida
TEvaluadorFormulas::Maquinaria::ConstructorPlan::Construir(const HashPtr& padre, std::size_t k,
                                                           std::string_view cTexto) {
    const std::int64_t nAntes = nNodos_;
    HashPtr nodo = Parte(padre, k, cTexto);
    return {cTexto, std::move(nodo), nNodos_ - nAntes};
}

void TEvaluadorFormulas::Maquinaria::OlvidarSueltos() noexcept {
    lSueltos = false;
    if (oRegistroCompilado) oRegistroCompilado->sueltos.clear();
}

// Only within an evaluation: a host compiling a formula asks for no part next, and what one outermost
// evaluation keeps is dropped when the next begins.
void TEvaluadorFormulas::Maquinaria::ConstructorPlan::Soltar(const Construida& parte) {
    if (!parte.nodo || parte.cTexto.empty() || ev_.m_->nProfundidad == 0) return;
    ev_.m_->lSueltos = true;
    registro_.sueltos.try_emplace(std::string(parte.cTexto),
                                  RegistroCompilado::NodoSuelto{parte.nodo, parte.nNodos});
}

// The nodes of a list of texts, in order; nullptr at the first that does not compile, the ones before it
// kept for the interpreter. An empty argument of a call is the empty text, as the interpreter passes it,
// rather than a part (lVacioEsTexto).
ArrayPtr TEvaluadorFormulas::Maquinaria::ConstructorPlan::Lista(const HashPtr& plan,
                                                                const std::vector<Value>& textos,
                                                                bool lVacioEsTexto) {
    auto hijos = MakeArray();
    hijos->items.reserve(textos.size());
    const Cuentas cuentas(registro_.aCuentasConstruccion);
    for (std::size_t k = 0; k < textos.size(); ++k) {
        const std::string_view texto = Texto(textos[k]);
        Construida hijo = lVacioEsTexto && texto.empty() ? Construida{texto, NodoValor(Value("")), 0}
                                                         : Construir(plan, k, texto);
        if (!hijo.nodo) {
            for (std::size_t j = 0; j < k; ++j)
                Soltar({Texto(textos[j]), hijos->items[j].HashRef(), cuentas[j]});
            return nullptr;
        }
        registro_.aCuentasConstruccion.push_back(hijo.nNodos);
        hijos->Append(Value(std::move(hijo.nodo)));
    }
    return hijos;
}

HashPtr TEvaluadorFormulas::Maquinaria::ConstructorPlan::Todos(std::string_view tipo, const HashPtr& plan,
                                                               std::string_view campo) {
    ArrayPtr hijos = Lista(plan, Textos(*plan, campo), false);
    if (!hijos) return nullptr;
    HashPtr nodo = NuevoNodo(tipo);
    nodo->Set(engine::kCampoChildren, Value(std::move(hijos)));
    return nodo;
}

HashPtr TEvaluadorFormulas::Maquinaria::ConstructorPlan::Nodo(std::string_view cTexto, const HashPtr& plan) {
    if (registro_.nProfundidadConstruccion >= kMaxProfundidad) return nullptr;
    // Once the evaluation is cut off (its plans past their memory), nothing more is built.
    if (!ev_.m_->Cabe(++nNodos_ * kBytesNodo) || ev_.m_->Abortando()) return nullptr;
    const engine::NivelAnidado nivel(registro_.nProfundidadConstruccion);

    switch (engine::TipoDePlan(*plan)) {
        case TipoPlan::Literal:
            return NodoValor(ev_.ResolverArgumentoFuncion(cTexto, Value::NewHash()));

        case TipoPlan::Argumento: {
            // An empty part («+x», «a == », «IIF(c, , 2)») is the empty text, as the interpreter evaluates
            // it; where truth is asked of it, the empty text is the false truth word all the same.
            if (TrimView(cTexto).empty()) return NodoValor(Value(""));
            if (const std::optional<bool> b = ValorBooleanoCondicion(cTexto)) return NodoValor(Value(*b));
            if (ev_.EsConstante(cTexto)) return NodoValor(ev_.ValorConstante(cTexto));
            if (!IsIdentifier(cTexto)) return nullptr;
            // The name as planned, blanks included («NOT  a» leaves one before the a): the variable table
            // is asked for it as written first.
            HashPtr nodo = NuevoNodo(engine::kNodoVariable);
            nodo->Set(engine::kCampoNombre, Value(cTexto));
            return nodo;
        }

        case TipoPlan::Comparacion: {
            Construida izquierdo = Construir(plan, 0, Texto(CampoPlan(*plan, engine::kLeft)));
            Construida derecho = Construir(plan, 1, Texto(CampoPlan(*plan, engine::kRight)));
            if (!izquierdo.nodo || !derecho.nodo) {
                Soltar(izquierdo);
                Soltar(derecho);
                return nullptr;
            }
            HashPtr nodo = NuevoNodo(engine::kNodoComparacion);
            nodo->Set(engine::kCampoLeft, Value(std::move(izquierdo.nodo)));
            nodo->Set(engine::kCampoOperator, CampoPlan(*plan, engine::kOperator));
            nodo->Set(engine::kCampoRight, Value(std::move(derecho.nodo)));
            return nodo;
        }

        case TipoPlan::Not: {
            HashPtr hijo = Parte(plan, 0, Texto(CampoPlan(*plan, engine::kExpresion)));
            if (!hijo) return nullptr;
            HashPtr nodo = NuevoNodo(engine::kNodoNot);
            nodo->Set(engine::kCampoChild, Value(std::move(hijo)));
            return nodo;
        }

        case TipoPlan::And:
            return Todos(engine::kNodoAnd, plan, engine::kPartes);
        case TipoPlan::Or:
            return Todos(engine::kNodoOr, plan, engine::kPartes);
        case TipoPlan::Suma:
            return Todos(engine::kNodoSuma, plan, engine::kPartes);

        case TipoPlan::Funcion:
            break;

        // Subtraction and product chains have no node: the interpreter's arithmetic takes them.
        case TipoPlan::Aritmetica:
            return nullptr;
    }

    const std::string_view clave = Texto(CampoPlan(*plan, engine::kClave));
    const std::string_view nombre = Texto(CampoPlan(*plan, engine::kFuncion));
    const std::vector<Value>& argumentos = Textos(*plan, engine::kArgumentos);

    if (engine::EsCondicional(clave)) {
        // Another count of arguments is the interpreter's error text. All three branches are compiled,
        // whichever a record will take.
        if (argumentos.size() != 3) return nullptr;
        Construida condicion = Construir(plan, 0, Texto(argumentos[0]));
        Construida siCumple = Construir(plan, 1, Texto(argumentos[1]));
        Construida siNoCumple = Construir(plan, 2, Texto(argumentos[2]));
        if (!condicion.nodo || !siCumple.nodo || !siNoCumple.nodo) {
            for (const Construida* parte : {&condicion, &siCumple, &siNoCumple}) Soltar(*parte);
            return nullptr;
        }
        HashPtr nodo = NuevoNodo(engine::kNodoIf);
        nodo->Set(engine::kCampoCondition, Value(std::move(condicion.nodo)));
        nodo->Set(engine::kCampoTrue, Value(std::move(siCumple.nodo)));
        nodo->Set(engine::kCampoFalse, Value(std::move(siNoCumple.nodo)));
        return nodo;
    }

    // The report functions choose themselves what to evaluate and against which table, so their
    // arguments stay texts.
    if (EsFuncionInternaMotor(nombre)) {
        auto textos = MakeArray();
        textos->items = argumentos;
        HashPtr nodo = NuevoNodo(engine::kNodoFuncionMotor);
        nodo->Set(engine::kCampoName, Value(nombre));
        nodo->Set(engine::kCampoArguments, Value(std::move(textos)));
        return nodo;
    }

    ArrayPtr hijos = Lista(plan, argumentos, true);
    if (!hijos) return nullptr;
    HashPtr nodo = NuevoNodo(engine::kNodoFuncion);
    nodo->Set(engine::kCampoName, Value(nombre));
    nodo->Set(engine::kCampoChildren, Value(std::move(hijos)));
    return nodo;
}

// ---- the native copy ----

std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorCompilado::Nodo(const Value& nodo, int nNivel) {
    auto& nodos = destino_.aNodos;
    const auto posicion = static_cast<std::uint32_t>(nodos.size());
    nodos.emplace_back();
    if (!nodo.IsHash()) return posicion;
    if (nNivel > kMaxProfundidad) {
        nodos[posicion].tipo = TipoNodo::Excedido;
        return posicion;
    }
    const Hash& h = nodo.AsHash();
    if (!lArbol_) {
        const auto [it, nuevo] = vistos_.try_emplace(&h, posicion);
        if (!nuevo) {
            nodos.pop_back();
            return it->second;
        }
    }

    const TipoNodo tipo = TipoDeNodo(h);
    nodos[posicion].tipo = tipo;
    std::vector<const Value*> hijos;
    switch (tipo) {
        case TipoNodo::Valor: {
            engine::NodoCompilado& n = nodos[posicion];
            n.valor = h.At(engine::kCampoValor);
            n.lVerdad = ev_.FormulaPlanTruthy(n.valor);
            break;
        }
        case TipoNodo::Variable: {
            engine::NodoCompilado& n = nodos[posicion];
            n.cNombre = ValorAString(h.At(engine::kCampoNombre));
            n.nCodigo = TextKeyCode(n.cNombre);
            n.cNormal = NormalizedText(n.cNombre);
            n.lVariableFormula = IsFormulaVariableName(n.cNombre);
            break;
        }
        case TipoNodo::Comparacion:
            nodos[posicion].operador = engine::DecodificarOperador(Texto(h.At(engine::kCampoOperator)));
            hijos = {&h.At(engine::kCampoLeft), &h.At(engine::kCampoRight)};
            break;
        case TipoNodo::Not:
            hijos = {&h.At(engine::kCampoChild)};
            break;
        case TipoNodo::If:
            hijos = {&h.At(engine::kCampoCondition), &h.At(engine::kCampoTrue), &h.At(engine::kCampoFalse)};
            break;
        case TipoNodo::And:
        case TipoNodo::Or:
        case TipoNodo::Suma:
        case TipoNodo::Funcion:
            for (const Value& hijo : Textos(h, engine::kCampoChildren)) hijos.push_back(&hijo);
            if (tipo == TipoNodo::Funcion) {
                nodos[posicion].cNombre = ValorAString(h.At(engine::kCampoName));
                nodos[posicion].funcion =
                    TFuncFormulas::BuscarFuncion(NormalizedText(nodos[posicion].cNombre));
            }
            break;
        case TipoNodo::FuncionMotor:
            nodos[posicion].cNombre = ValorAString(h.At(engine::kCampoName));
            nodos[posicion].aTextos = h.At(engine::kCampoArguments);
            break;
        // TipoDeNodo never answers the kinds of native trees: a plan hash cannot ask for them.
        case TipoNodo::Aritmetica:
        case TipoNodo::Nivel:
        case TipoNodo::NivelTexto:
        case TipoNodo::Delegado:
        case TipoNodo::Desconocido:
        case TipoNodo::Excedido:
            break;
    }
    if (!hijos.empty()) Hijos(posicion, hijos, nNivel + 1);
    return posicion;
}

// The children are copied first and their positions then laid side by side, so that a node's children
// are one stretch of aHijos however deep each of them goes.
void TEvaluadorFormulas::Maquinaria::ConstructorCompilado::Hijos(std::uint32_t nPosicion,
                                                                 const std::vector<const Value*>& hijos,
                                                                 int nNivel) {
    std::vector<std::uint32_t> posiciones;
    posiciones.reserve(hijos.size());
    for (const Value* hijo : hijos) posiciones.push_back(Nodo(*hijo, nNivel));
    engine::NodoCompilado& n = destino_.aNodos[nPosicion];
    n.nPrimerHijo = static_cast<std::uint32_t>(destino_.aHijos.size());
    n.nHijos = static_cast<std::uint32_t>(posiciones.size());
    destino_.aHijos.insert(destino_.aHijos.end(), posiciones.begin(), posiciones.end());
}

}  // namespace informula
