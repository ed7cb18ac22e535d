// The columns a data file's reader leaves as texts, whatever their cells look like.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace informula::report {

// Names are matched as the engine matches names: trimmed and without regard to case (NormalizedText).
class TextColumns {
  public:
    explicit TextColumns(const std::vector<std::string>& names);

    bool Has(std::string_view column) const;
    bool Empty() const noexcept { return names_.empty(); }

  private:
    std::vector<std::string> names_;  // normalized
};

}  // namespace informula::report
