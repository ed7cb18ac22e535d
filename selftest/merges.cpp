/*
 * Holds the two merges the self-test compares. The first is a reference that, for each base key,
 * scans all of extra for a key with the same normalized text; the second passes straight through
 * to the engine's MergeVariableTables.
 */
#include "informula/engine/variables.h"
#include "informula/values/containers.h"
#include "informula/values/text_rules.h"
#include "selftest.h"

namespace informula::selftest {

HashPtr HashMergeVariablesOld(const Value& base, const Value& extra) {
    auto result = std::make_shared<Hash>();
    if (base.IsHash()) {
        for (const auto& b : base.AsHash()) {
            bool collision = false;
            if (b.key.IsText() && extra.IsHash()) {
                for (const auto& e : extra.AsHash()) {
                    if (e.key.IsText() && NormalizedText(e.key.AsText()) == NormalizedText(b.key.AsText())) {
                        collision = true;
                        break;
                    }
                }
            }
            // A colliding base entry is dropped, and extra's entries follow in their own order, so
            // extra wins.
            if (!collision) result->Set(b.key, b.value);
        }
    }
    if (extra.IsHash())
        for (const auto& e : extra.AsHash()) result->Set(e.key, e.value);
    return result;
}

HashPtr HashMergeVariablesNew(const Value& base, const Value& extra) {
    return MergeVariableTables(base, extra);
}

}  // namespace informula::selftest
