#pragma once
// The one table of values that every face is given (tests/common/value_rule_cases.json): the
// window's rows, the command-line program and the Python module must take and refuse them
// alike, with the same rule's message, and send nothing for a refusal.

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace riradevir::testing {

struct TValueRuleCase {
  std::string mode;   // "harmonic", "modulation", "lfm" or "write"
  std::string param;  // the parameter given (for "write", the register)
  std::string value;  // as typed, with its unit
  std::optional<std::string> refused;  // a part of the rule's message; none: taken
  bool window = true;                  // the window has a row for it

  std::string Name() const { return mode + " " + param + " " + value; }
};

inline std::vector<TValueRuleCase> ValueRuleCases() {
  std::ifstream in(RIRADEVIR_VALUE_RULE_CASES);
  const nlohmann::json table = nlohmann::json::parse(in);
  std::vector<TValueRuleCase> cases;
  for (const nlohmann::json& c : table.at("cases")) {
    TValueRuleCase one{c.at("mode"), c.at("param"), c.at("value"), std::nullopt,
                       c.value("window", true)};
    if (!c.at("refused").is_null()) one.refused = c.at("refused").get<std::string>();
    cases.push_back(one);
  }
  return cases;
}

}  // namespace riradevir::testing
