#pragma once
// An environment lookup over a fixed table, for tests of rules that read the environment.
#include <map>
#include <string>

#include "lib/folders.hpp"

namespace terravo::test {

inline EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace terravo::test
