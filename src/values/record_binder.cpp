/*
 * Binds a fixed list of field names to value slots in one hash so they can be written by index.
 * Construction creates a table when none is given and inserts nil under every missing field. It
 * then caches each field's position together with the table's layout, and every write resolves
 * again first if that layout has changed.
 */
#include "informula/values/record_binder.h"

#include <utility>

namespace informula {

RecordBinder::RecordBinder(HashPtr table, std::vector<std::string> fields)
    : table_(table ? std::move(table) : MakeHash()), fields_(std::move(fields)) {
    codes_.reserve(fields_.size());
    for (const std::string& f : fields_) codes_.push_back(TextKeyCode(f));
    Resolve();
}

void RecordBinder::Resolve() {
    positions_.assign(fields_.size(), 0);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!table_->Has(fields_[i])) table_->Set(fields_[i], Value());
    }
    // An insertion never moves a pair, so the positions read once every field is present hold.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        positions_[i] = table_->PositionOf(fields_[i], codes_[i]);
    layout_ = table_->Layout();
}

Value* RecordBinder::Slot(std::size_t field) {
    if (field >= fields_.size()) return nullptr;
    // A different layout means the cached positions may be stale, so Resolve re-inserts any
    // missing field and reads every position again.
    if (table_->Layout() != layout_) Resolve();
    return &table_->ValueAtPosition(positions_[field]);
}

void RecordBinder::Set(std::size_t field, const Value& value) {
    // An index past the field list gives no slot, so the write is dropped without effect.
    if (Value* slot = Slot(field)) *slot = value;
}

void RecordBinder::Set(std::size_t field, Value&& value) {
    if (Value* slot = Slot(field)) *slot = std::move(value);
}

}  // namespace informula
