#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace phrasecount::testing_support {

// Sets an environment variable, or unsets it (nullptr), for as long as it lives, and then
// puts back what was there, an unset variable unset.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        Set(value);
    }
    ~EnvironmentVariable() { Set(saved_ ? saved_->c_str() : nullptr); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

    void Set(const char* value) {
#ifdef _WIN32
        ::_putenv_s(name_.c_str(), value != nullptr ? value : "");  // "" unsets
#else
        if (value != nullptr)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace phrasecount::testing_support
