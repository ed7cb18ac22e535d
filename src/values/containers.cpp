// Arrays, and the deep clone of hashes.
#include "informula/values/containers.h"

#include <algorithm>
#include <unordered_map>

namespace informula {

std::size_t Array::Search(const Value& v) const noexcept {
    for (std::size_t k = 0; k < items.size(); ++k) {
        const Value& e = items[k];
        if (e.kind() != v.kind()) continue;
        if ((v.IsNumber() || v.IsText()) && ExactEquals(e, v)) return k + 1;
    }
    return 0;
}

void Array::Sort() {
    std::stable_sort(items.begin(), items.end(),
                     [](const Value& a, const Value& b) { return Compare(a, b) < 0; });
}

namespace {

// Copies containers while remembering each one already copied, so that a container met twice in the
// structure (or a cycle) is copied once and the copy keeps the same sharing.
class Cloner {
  public:
    Value Copy(const Value& v) {
        if (!v.IsArray() && !v.IsHash()) return v;
        if (auto it = done_.find(v.Identity()); it != done_.end()) return it->second;
        if (v.IsArray()) {
            auto copy = std::make_shared<Array>();
            done_.emplace(v.Identity(), Value(copy));
            copy->items.reserve(v.AsArray().Len());
            for (const Value& e : v.AsArray().items) copy->items.push_back(Copy(e));
            return Value(copy);
        }
        return Value(CopyHash(v.HashRef()));
    }

    HashPtr CopyHash(const HashPtr& h) {
        auto copy = std::make_shared<Hash>();
        done_.emplace(h.get(), Value(copy));
        copy->Reserve(h->Len());
        for (const auto& e : *h) copy->Set(e.key, Copy(e.value));
        return copy;
    }

  private:
    std::unordered_map<const void*, Value> done_;
};

}  // namespace

HashPtr Hash::Clone() const {
    Cloner cloner;
    // The root is not owned by a shared pointer we can see; a non-owning alias lets the cloner record it.
    HashPtr self(std::shared_ptr<Hash>(), const_cast<Hash*>(this));
    return cloner.CopyHash(self);
}

}  // namespace informula
