// The settings' names that the program offers outside its code (its help and the bash
// completion) are exactly the keys of the settings list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/support/cli_fixture.h"
#include "logic/board_settings_fields.h"

namespace riradevir {
namespace {

using testing::CliTest;
using ::testing::HasSubstr;

std::vector<std::string> ListKeys() {
  std::vector<std::string> keys;
  for (const TBoardSettingField& field : kBoardSettingFields) keys.emplace_back(field.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The words the completion offers after "settings set": the first word list of the settings
// branch that is not "show set".
std::vector<std::string> CompletedNames() {
  std::ifstream in(RIRADEVIR_CLI_COMPLETION);
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string list = "compgen -W \"";
  for (auto at = script.find("settings)"); at != std::string::npos;) {
    at = script.find(list, at);
    if (at == std::string::npos) break;
    at += list.size();
    const std::string words = script.substr(at, script.find('"', at) - at);
    if (words == "show set") continue;
    std::istringstream stream(words);
    std::vector<std::string> names{std::istream_iterator<std::string>(stream), {}};
    std::sort(names.begin(), names.end());
    return names;
  }
  return {};
}

TEST(SettingsNames, TheCompletionOffersTheListsKeys) {
  EXPECT_EQ(CompletedNames(), ListKeys());
}

class SettingsHelp : public CliTest {};

TEST_F(SettingsHelp, NamesEveryKeyOfTheList) {
  const testing::TCliResult result = Run({"settings", "--help"});
  EXPECT_EQ(result.status, 0);
  for (const std::string& key : ListKeys()) EXPECT_THAT(result.out, HasSubstr(key));
}

}  // namespace
}  // namespace riradevir
