#include <cstdint>
#include <string>
#include <vector>

#include "engine_messages.h"
#include "informula/engine/variables.h"
#include "informula/values/containers.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"

namespace informula {
namespace {

// The set of normal forms of the extra table's text keys. Slots are 8 bytes (a 32-bit tag from the hash
// code and the form's number) so that the probe array of a large table stays small enough for the cache;
// the texts themselves are packed in one buffer and touched only when a tag matches.
class NormalFormSet {
  public:
    explicit NormalFormSet(std::size_t n) {
        std::size_t capacity = 16;
        while (capacity < 2 * n) capacity <<= 1;
        slots_.resize(capacity);
        starts_.reserve(n + 1);
        starts_.push_back(0);
    }

    void Prefetch(std::uint64_t code) const { __builtin_prefetch(&slots_[code & (slots_.size() - 1)]); }

    void Add(std::string_view form, std::uint64_t code) {
        Slot* s = Probe(form, code);
        if (s->number != 0) return;
        storage_.append(form);
        starts_.push_back(static_cast<std::uint32_t>(storage_.size()));
        *s = Slot{Tag(code), static_cast<std::uint32_t>(starts_.size() - 1)};
    }

    bool Has(std::string_view form, std::uint64_t code) { return Probe(form, code)->number != 0; }

  private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = 0;  // 1-based form number; 0 marks an empty slot
    };

    static std::uint32_t Tag(std::uint64_t code) { return static_cast<std::uint32_t>(code >> 32); }

    std::string_view Form(std::uint32_t number) const {
        return std::string_view(storage_).substr(starts_[number - 1], starts_[number] - starts_[number - 1]);
    }

    Slot* Probe(std::string_view form, std::uint64_t code) {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = Tag(code);
        for (std::size_t k = code & mask;; k = (k + 1) & mask) {
            Slot& s = slots_[k];
            if (s.number == 0 || (s.tag == tag && Form(s.number) == form)) return &s;
        }
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> starts_;
    std::string storage_;
};

// Normalizes and hashes the text keys of a table a few at a time, prefetching their slots in the set
// before probing any of them: on large tables each probe is a cache miss, and this lets them overlap.
template <typename Visit>
void ForEachTextKeyBatched(const Hash& table, const NormalFormSet& set, Visit&& visit) {
    constexpr std::size_t kBatch = 8;
    std::string forms[kBatch];
    std::uint64_t codes[kBatch];
    const Hash::Entry* entries[kBatch];
    std::size_t n = 0;
    const auto flush = [&] {
        for (std::size_t k = 0; k < n; ++k) visit(*entries[k], forms[k], codes[k]);
        n = 0;
    };
    for (const Hash::Entry& e : table) {
        if (!e.key.IsText()) {
            flush();
            visit(e, std::string_view(), 0);
            continue;
        }
        UpperCaseInto(TrimView(e.key.AsText()), forms[n]);
        codes[n] = TextKeyCode(forms[n]);
        set.Prefetch(codes[n]);
        entries[n] = &e;
        if (++n == kBatch) flush();
    }
    flush();
}

}  // namespace

HashPtr MergeVariableTables(const Value& base, const Value& extra) {
    auto result = std::make_shared<Hash>();
    const Hash* b = base.IsHash() ? &base.AsHash() : nullptr;
    const Hash* x = extra.IsHash() ? &extra.AsHash() : nullptr;
    result->Reserve((b ? b->Len() : 0) + (x ? x->Len() : 0));

    NormalFormSet extra_forms(x ? x->Len() : 0);
    if (x) {
        ForEachTextKeyBatched(*x, extra_forms,
                              [&](const Hash::Entry& e, std::string_view form, std::uint64_t code) {
                                  if (e.key.IsText()) extra_forms.Add(form, code);
                              });
    }
    if (b) {
        ForEachTextKeyBatched(*b, extra_forms,
                              [&](const Hash::Entry& e, std::string_view form, std::uint64_t code) {
                                  if (!e.key.IsText() || !extra_forms.Has(form, code)) result->SetPair(e);
                              });
    }
    if (x) {
        for (const auto& e : *x) result->SetPair(e);
    }
    return result;
}

std::string_view NombreNoEncontrado(std::string_view text) noexcept {
    return engine::DetalleDe(engine::Mensaje::VariableNoEncontrada, text);
}

}  // namespace informula
