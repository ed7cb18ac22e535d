// Native trees for formulas that have no plan hash: the interpreter's own steps, decided once per text.
//
// A formula such as «PRECIO * 2 + CANTIDAD» has no public plan (a product chain has no node kind), so it
// is interpreted: every evaluation re-plans nothing but still looks every part text up in the plan caches,
// level by level. The native tree records what those lookups answer, which never changes for a text: for
// each part the interpreter hands to EvaluarFormula, a Nivel node (nesting, work and result text counted
// exactly as EvaluarFormula counts them) over either the part's public plan, embedded, or the node of the
// interpreter's dispatch on the part's formula plan. Values, errors and cut-offs are the interpreter's,
// since every step calls the operation the interpreter calls; only the text lookups are gone.
#include "compiled_plan.h"
#include "conditions.h"
#include "engine_names.h"
#include "formula_plan.h"
#include "informula/functions/func_formulas.h"
#include "informula/values/text_ops.h"
#include "informula/values/value_rules.h"
#include "nesting_level.h"

namespace informula {

using engine::CampoPlan;
using engine::TipoNodo;
using engine::TipoPlan;

namespace {

const std::vector<Value>& Lista(const Hash& plan, std::string_view campo) {
    static const std::vector<Value> kNinguno;
    const Value& v = CampoPlan(plan, campo);
    return v.IsArray() ? v.AsArray().items : kNinguno;
}

std::string_view Texto(const Value& v) noexcept {
    return v.IsText() ? std::string_view(v.AsText()) : std::string_view();
}

}  // namespace

// The native tree of a text already trimmed and stripped, built when the text is met the second time;
// nullptr the first time, and when the text is better left to the interpreter as it stands.
const TEvaluadorFormulas::PlanCompilado* TEvaluadorFormulas::PlanNativo(std::string_view cTexto) {
    RegistroCompilado& registro = Registro();
    if (registro.pUltimoNativo != nullptr && cTexto == registro.cUltimoNativo) return registro.pUltimoNativo;
    // The last tree found is kept at hand: the same formula comes back record after record.
    const auto recordar = [&registro](const std::string& texto, const PlanCompilado* plan) {
        if (plan != nullptr) {
            registro.cUltimoNativo = texto;
            registro.pUltimoNativo = plan;
        }
        return plan;
    };
    auto& nativos = registro.nativos;
    const auto it = nativos.find(cTexto);
    if (it == nativos.end()) {
        // Met for the first time: interpreted. A tree costs more to build than one interpretation, and
        // most texts met once are never met again (the parts of a formula seen once, one-off formulas);
        // the second meeting builds it.
        if (!m_->Reservar(static_cast<std::int64_t>(cTexto.size()) + Maquinaria::kBytesParte)) return nullptr;
        nativos.emplace(std::string(cTexto), RegistroCompilado::EntradaNativa{});
        m_->ContarCache(cTexto.size(), 64);
        return nullptr;
    }
    if (!it->second.lConstruida) {
        it->second.lConstruida = true;
        auto nativo = std::make_unique<PlanCompilado>();
        nativo->cTexto = std::string(cTexto);
        if (!Maquinaria::ConstructorNativo(*this, *nativo).Raiz(cTexto)) nativo.reset();
        if (m_->Abortando()) {
            // Parts left to EvaluarFormula because of the cut-off: not the text's tree. The next meeting
            // builds it again.
            if (const auto again = nativos.find(cTexto); again != nativos.end())
                again->second.lConstruida = false;
            return nullptr;
        }
        if (nativo) m_->ContarCache(cTexto.size(), 2048);
        // Building may have added entries to the map (nested parts met for the first time): look again.
        const auto again = nativos.find(cTexto);
        again->second.plan = std::move(nativo);
        return recordar(again->first, again->second.plan.get());
    }
    return recordar(it->first, it->second.plan.get());
}

bool TEvaluadorFormulas::Maquinaria::ConstructorNativo::Raiz(std::string_view cTexto) {
    const std::uint32_t raiz = Interpretado(cTexto, ev_.PlanFormula(cTexto));
    if (destino_.aNodos[raiz].tipo == TipoNodo::Delegado) return false;
    // A node is made after its children, while the walk starts at position 0: the root trades places
    // with whatever stands there.
    if (raiz != 0) {
        std::swap(destino_.aNodos[0], destino_.aNodos[raiz]);
        for (std::uint32_t& h : destino_.aHijos) h = h == raiz ? 0 : h == 0 ? raiz : h;
    }
    MarcarNumericos(destino_);
    return true;
}

std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorNativo::Nuevo(TipoNodo tipo, engine::Regla regla) {
    ev_.m_->Reservar(kBytesNodo);
    destino_.aNodos.emplace_back();
    destino_.aNodos.back().tipo = tipo;
    destino_.aNodos.back().regla = regla;
    return static_cast<std::uint32_t>(destino_.aNodos.size() - 1);
}

void TEvaluadorFormulas::Maquinaria::ConstructorNativo::Hijos(std::uint32_t nPosicion,
                                                              const std::vector<std::uint32_t>& posiciones) {
    engine::NodoCompilado& n = destino_.aNodos[nPosicion];
    n.nPrimerHijo = static_cast<std::uint32_t>(destino_.aHijos.size());
    n.nHijos = static_cast<std::uint32_t>(posiciones.size());
    destino_.aHijos.insert(destino_.aHijos.end(), posiciones.begin(), posiciones.end());
}

// What EvaluarFormula(cParte) does: a blank part is the empty text at no cost; any other is one level,
// evaluated by its public plan when it has one (looked up now, as the interpreter would look it up then)
// and else interpreted.
std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorNativo::Parte(const Value& cParte) {
    std::string conversion;
    const std::string_view texto = QuitarParentesisExternos(TrimView(ValueToTextView(cParte, conversion)));
    if (texto.empty()) {
        const std::uint32_t p = Nuevo(TipoNodo::Valor);
        destino_.aNodos[p].valor = Value("");
        return p;
    }
    // Deeper than any evaluation may go, or once the evaluation is cut off: the part is left to
    // EvaluarFormula, which cuts it off.
    if (nNivel_ >= kMaxProfundidad || ev_.m_->Abortando()) {
        const std::uint32_t p = Nuevo(TipoNodo::NivelTexto);
        destino_.aNodos[p].aTextos = cParte;
        return p;
    }
    const Value* entrada = ev_.EntradaPlanEjecutable(texto);
    if (entrada != nullptr && entrada->IsHash()) {
        const PlanCompilado* sub = ev_.Registro().Plan(&entrada->AsHash());
        // A plan hash the host put in the cache: EvaluarFormula copies it afresh each time.
        if (sub == nullptr) {
            const std::uint32_t p = Nuevo(TipoNodo::NivelTexto);
            destino_.aNodos[p].aTextos = cParte;
            return p;
        }
        const std::uint32_t p = Nuevo(TipoNodo::Nivel);
        destino_.aNodos[p].nBytesParte = texto.size();
        Hijos(p, {Embebido(*sub)});
        return p;
    }
    const std::uint32_t p = Nuevo(TipoNodo::Nivel);
    destino_.aNodos[p].nBytesParte = texto.size();
    const HashPtr plan = ev_.PlanFormula(texto);
    const engine::NivelAnidado nivel(nNivel_);
    Hijos(p, {Interpretado(texto, plan)});
    return p;
}

// A copy of a public plan's native tree, its positions moved to where it lands.
std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorNativo::Embebido(const PlanCompilado& sub) {
    const auto nBase = static_cast<std::uint32_t>(destino_.aNodos.size());
    const auto nBaseHijos = static_cast<std::uint32_t>(destino_.aHijos.size());
    for (engine::NodoCompilado n : sub.aNodos) {
        n.nPrimerHijo += nBaseHijos;
        destino_.aNodos.push_back(std::move(n));
    }
    for (const std::uint32_t h : sub.aHijos) destino_.aHijos.push_back(h + nBase);
    return nBase;
}

std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorNativo::Delegado(std::string_view cTexto,
                                                                          const HashPtr& plan) {
    const std::uint32_t p = Nuevo(TipoNodo::Delegado);
    destino_.aNodos[p].cTexto = std::string(cTexto);
    destino_.aNodos[p].plan = plan;
    return p;
}

// InterpretarPlan and EvaluarLlamadaFuncion, decided once. Negations, conjunctions and disjunctions
// judge their parts as condition texts, and the engine's functions take their arguments as texts: the
// interpreter does those itself.
std::uint32_t TEvaluadorFormulas::Maquinaria::ConstructorNativo::Interpretado(std::string_view cTexto,
                                                                              const HashPtr& plan) {
    std::vector<std::uint32_t> hijos;
    switch (engine::TipoDePlan(*plan)) {
        case TipoPlan::Suma: {
            for (const Value& parte : Lista(*plan, engine::kPartes)) hijos.push_back(Parte(parte));
            const std::uint32_t p = Nuevo(TipoNodo::Suma, engine::Regla::Interprete);
            Hijos(p, hijos);
            return p;
        }
        case TipoPlan::Aritmetica: {
            auto textos = MakeArray();
            std::string operadores;
            for (const Value& par : Lista(*plan, engine::kPartes)) {
                const Value cOperando = ArgAt(par, 1, Value(""));
                const Value op = ArgAt(par, 2, Value());
                hijos.push_back(Parte(cOperando));
                textos->Append(cOperando);
                const char c = op.IsText() && op.AsText().size() == 1 ? op.AsText()[0] : '\0';
                operadores.push_back(c == '-' || c == '*' || c == '/' ? c : '\0');
            }
            const std::uint32_t p = Nuevo(TipoNodo::Aritmetica, engine::Regla::Interprete);
            destino_.aNodos[p].aTextos = Value(std::move(textos));
            destino_.aNodos[p].cOperadores = std::move(operadores);
            Hijos(p, hijos);
            return p;
        }
        case TipoPlan::Comparacion: {
            hijos = {Parte(CampoPlan(*plan, engine::kLeft)), Parte(CampoPlan(*plan, engine::kRight))};
            const std::uint32_t p = Nuevo(TipoNodo::Comparacion, engine::Regla::Interprete);
            destino_.aNodos[p].operador =
                engine::DecodificarOperador(Texto(CampoPlan(*plan, engine::kOperator)));
            Hijos(p, hijos);
            return p;
        }
        case TipoPlan::Funcion:
            break;
        case TipoPlan::Literal:
        case TipoPlan::Argumento:
        case TipoPlan::Not:
        case TipoPlan::Or:
        case TipoPlan::And:
            return Delegado(cTexto, plan);
    }

    const Value& funcion = CampoPlan(*plan, engine::kFuncion);
    const Value& clave = CampoPlan(*plan, engine::kClave);
    const Value& argumentos = CampoPlan(*plan, engine::kArgumentos);
    const std::string_view cClave = Texto(clave);
    const bool lCondicional = clave.IsText() && engine::EsCondicional(cClave);
    if (lCondicional) {
        // Another count of arguments is the interpreter's error, made there.
        if (!argumentos.IsArray() || argumentos.AsArray().Len() != 3) return Delegado(cTexto, plan);
        const auto& a = argumentos.AsArray().items;
        // The condition's text decides it once, or it is a part like any other (PorTexto, PorValor).
        std::string conversion;
        std::uint32_t nCondicion = 0;
        if (const auto r = ResultadoCondicion::PorTexto(TrimView(ValueToTextView(a[0], conversion)))) {
            nCondicion = Nuevo(TipoNodo::Valor);
            destino_.aNodos[nCondicion].valor = Value(r->lVisible);
            destino_.aNodos[nCondicion].lVerdad = r->lVisible;
        } else {
            nCondicion = Parte(a[0]);
        }
        hijos = {nCondicion, Parte(a[1]), Parte(a[2])};
        const std::uint32_t p = Nuevo(TipoNodo::If, engine::Regla::Interprete);
        destino_.aNodos[p].cTexto = std::string(cTexto);
        Hijos(p, hijos);
        return p;
    }
    const std::string nombre = funcion.IsText() ? funcion.AsText() : std::string();
    if (EsFuncionInternaMotor(nombre)) return Delegado(cTexto, plan);

    if (argumentos.IsArray()) {
        for (const Value& argumento : argumentos.AsArray().items) hijos.push_back(Parte(argumento));
    }
    const std::uint32_t p = Nuevo(TipoNodo::Funcion, engine::Regla::Interprete);
    destino_.aNodos[p].cNombre = nombre;
    destino_.aNodos[p].funcion = clave.IsText() ? TFuncFormulas::BuscarFuncion(clave.AsText()) : nullptr;
    Hijos(p, hijos);
    return p;
}

}  // namespace informula
