#pragma once
#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable (or unsets it, for nullopt) for one scope and puts the old value
// back.
class ScopedEnv {
  public:
    ScopedEnv(const char* inName, const std::optional<std::string>& value) : name(inName) {
        if (const char* old = std::getenv(name)) saved = old;
        set(value);
    }
    ~ScopedEnv() { set(saved); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    const char* name;
    std::optional<std::string> saved;
};
