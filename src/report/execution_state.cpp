#include "execution_state.h"

#include "informula/engine/state_keys.h"

namespace informula::report {

// The evaluator lays a copy of the state over its defaults and keeps nothing of this hash, so one hash
// serves every record. Its keys are all made up front: the slots of the values that change stay put.
ExecutionState::ExecutionState(const std::vector<Value>& rows, const std::vector<std::int64_t>* page_of,
                               std::int64_t pages, Value pages_by_key)
    : ExecutionState(
          rows.size(), [&rows](std::size_t i) -> const Value& { return rows[i]; }, page_of, pages,
          std::move(pages_by_key)) {}

ExecutionState::ExecutionState(std::size_t count, std::function<const Value&(std::size_t)> row_at,
                               const std::vector<std::int64_t>* page_of, std::int64_t pages,
                               Value pages_by_key, const RecordFrame* frame)
    : count_(count), row_at_(std::move(row_at)), page_of_(page_of), state_(MakeHash()) {
    if (frame != nullptr) {
        offset_ = frame->offset;
        if (frame->previous != nullptr) before_ = frame->previous;
        if (frame->next != nullptr) after_ = frame->next;
    }
    Hash& h = state_.AsHash();
    h.Set(kEstadoIndiceRegistro, Value());
    h.Set(kEstadoTotalRegistros, Value(frame != nullptr ? frame->total : count));
    h.Set(kEstadoRegistroAnterior, Value());
    h.Set(kEstadoRegistroSiguiente, Value());
    h.Set(kEstadoPaginaActual, Value(1));
    h.Set(kEstadoTotalPaginas, Value(pages));
    if (!pages_by_key.IsNil()) h.Set(kEstadoPaginacionPorClave, std::move(pages_by_key));
    index_ = h.Find(kEstadoIndiceRegistro);
    previous_ = h.Find(kEstadoRegistroAnterior);
    next_ = h.Find(kEstadoRegistroSiguiente);
    page_ = h.Find(kEstadoPaginaActual);
}

const Value& ExecutionState::At(std::size_t index) {
    *index_ = Value(offset_ + index);
    *previous_ = index > 0 ? row_at_(index - 1) : *before_;
    *next_ = index + 1 < count_ ? row_at_(index + 1) : *after_;
    *page_ = Value(page_of_ != nullptr && index < page_of_->size() ? (*page_of_)[index] : std::int64_t{1});
    return state_;
}

}  // namespace informula::report
