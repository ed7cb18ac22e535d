// Binding records into a variable table by field position, for hosts that evaluate many records.
//
//   RecordBinder binder(table, {"OMEMQUERY.PRECIO", "OMEMQUERY.CANTIDAD"});
//   for (const Row& row : rows) {
//       binder.Set(0, Value::Dec(row.precio, 2));
//       binder.Set(1, Value(row.cantidad));
//       evaluator->EvaluarFormula(formula, Value(table));
//   }
//
// Each field name is looked up once; from then on a record's value goes straight to its pair, with no
// hashing and no probing. The table stays an ordinary hash that anyone may read or change: a binder
// notices when a deletion or an assignment moved the pairs, and looks its names up again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "informula/values/containers.h"

namespace informula {

class RecordBinder {
  public:
    // Fields missing from the table are added to it as nil, in the order given.
    RecordBinder(HashPtr table, std::vector<std::string> fields);

    // The value of field number `field` (0-based, as given to the constructor). A field number out of
    // range is ignored. A copied value is assigned into the pair's own value, so a text reuses the room
    // of the text before it instead of allocating.
    void Set(std::size_t field, const Value& value);
    void Set(std::size_t field, Value&& value);

    // The value of field number `field` itself, for a host that writes a text or a number in place
    // (Value::MutableText); nullptr out of range. Valid until the table is changed otherwise.
    Value* At(std::size_t field) { return Slot(field); }

    const HashPtr& Table() const noexcept { return table_; }
    std::size_t FieldCount() const noexcept { return fields_.size(); }

  private:
    void Resolve();
    Value* Slot(std::size_t field);

    HashPtr table_;
    std::vector<std::string> fields_;
    std::vector<std::uint64_t> codes_;
    std::vector<std::size_t> positions_;
    std::uint64_t layout_ = 0;
};

}  // namespace informula
