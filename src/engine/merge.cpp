#include "informula/engine/merge.h"

#include "informula/values/containers.h"
#include "informula/values/text_rules.h"

namespace informula {

HashPtr MergeVariableTables(const Value& base, const Value& extra) {
    auto result = std::make_shared<Hash>();
    const Hash* b = base.IsHash() ? &base.AsHash() : nullptr;
    const Hash* x = extra.IsHash() ? &extra.AsHash() : nullptr;
    result->Reserve((b ? b->Len() : 0) + (x ? x->Len() : 0));

    // The normal forms of the extra table's text keys: any base key sharing one is overridden.
    Hash normal_forms;
    if (x) {
        normal_forms.Reserve(x->Len());
        for (const auto& e : *x)
            if (e.key.IsText()) normal_forms.Set(NormalizedText(e.key.AsText()), true);
    }
    if (b) {
        for (const auto& e : *b)
            if (!e.key.IsText() || !normal_forms.Has(NormalizedText(e.key.AsText()))) result->Set(e.key, e.value);
    }
    if (x) {
        for (const auto& e : *x) result->Set(e.key, e.value);
    }
    return result;
}

}  // namespace informula
