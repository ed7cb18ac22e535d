#include "informula/engine/merge.h"

#include <cstdint>
#include <string>
#include <vector>

#include "informula/values/containers.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula {
namespace {

// Trimmed and upper-cased into a reused buffer: the merge normalizes every key once and must not
// allocate a text per key to do it.
void NormalizeInto(std::string_view key, std::string& out) { UpperCaseInto(TrimView(key), out); }

// The set of normal forms of the extra table's text keys: open addressing over codes, the texts packed in
// one buffer.
class NormalFormSet {
public:
    explicit NormalFormSet(std::size_t n) {
        std::size_t capacity = 16;
        while (capacity < 2 * n) capacity <<= 1;
        slots_.resize(capacity);
    }

    void Add(std::string_view form) {
        const std::uint64_t code = TextKeyCode(form);
        Slot* s = Probe(form, code);
        if (s->used) return;
        *s = Slot{code, static_cast<std::uint32_t>(storage_.size()), static_cast<std::uint32_t>(form.size()), true};
        storage_.append(form);
    }

    bool Has(std::string_view form) const { return const_cast<NormalFormSet*>(this)->Probe(form, TextKeyCode(form))->used; }

private:
    struct Slot {
        std::uint64_t code = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        bool used = false;
    };

    Slot* Probe(std::string_view form, std::uint64_t code) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = code & mask;; k = (k + 1) & mask) {
            Slot& s = slots_[k];
            if (!s.used) return &s;
            if (s.code == code && std::string_view(storage_).substr(s.offset, s.length) == form) return &s;
        }
    }

    std::vector<Slot> slots_;
    std::string storage_;
};

}  // namespace

HashPtr MergeVariableTables(const Value& base, const Value& extra) {
    auto result = std::make_shared<Hash>();
    const Hash* b = base.IsHash() ? &base.AsHash() : nullptr;
    const Hash* x = extra.IsHash() ? &extra.AsHash() : nullptr;
    result->Reserve((b ? b->Len() : 0) + (x ? x->Len() : 0));

    std::string form;
    NormalFormSet extra_forms(x ? x->Len() : 0);
    if (x) {
        for (const auto& e : *x) {
            if (!e.key.IsText()) continue;
            NormalizeInto(e.key.AsText(), form);
            extra_forms.Add(form);
        }
    }
    if (b) {
        for (const auto& e : *b) {
            if (e.key.IsText()) {
                NormalizeInto(e.key.AsText(), form);
                if (extra_forms.Has(form)) continue;
            }
            result->SetPair(e);
        }
    }
    if (x) {
        for (const auto& e : *x) result->SetPair(e);
    }
    return result;
}

}  // namespace informula
