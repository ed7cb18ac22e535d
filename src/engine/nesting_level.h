// One level of nesting for as long as it lives: counts into the depth counter it is given.
#pragma once

namespace informula::engine {

class NivelAnidado {
  public:
    explicit NivelAnidado(int& n) noexcept : n_(n) { ++n_; }
    ~NivelAnidado() { --n_; }
    NivelAnidado(const NivelAnidado&) = delete;
    NivelAnidado& operator=(const NivelAnidado&) = delete;

  private:
    int& n_;
};

}  // namespace informula::engine
