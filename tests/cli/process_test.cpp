// The built program as a whole process: version, standard input, exit statuses and the
// streams each result goes to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/temp_dir.h"
#include "riradevir_version.h"

namespace riradevir {
namespace {

using ::testing::HasSubstr;

// status stays -1 when the program did not exit normally.
struct TProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

class Process : public ::testing::Test {
 protected:
  // Runs the program with `arguments` (shell words) in a temporary folder.
  TProcessResult Run(const std::string& arguments, const std::string& input = "") {
    const auto in = dir_.Path() / "in.txt";
    // Standard input always comes from in.txt, written even when empty, so the program never waits
    // on the terminal.
    std::ofstream(in) << input;
    // The folder and the program path are single-quoted, but arguments go in raw so the shell
    // splits them into words; RIRADEVIR_CLI is a string literal joined to its neighbours at
    // compile time.
    const std::string command = "cd '" + dir_.Path().string() + "' && '" RIRADEVIR_CLI "' " +
                                arguments + " <in.txt >out.txt 2>err.txt";
    // std::system returns a wait status, not the exit code, so WIFEXITED and WEXITSTATUS unpack
    // it; a process ended by a signal reports -1.
    const int raw = std::system(command.c_str());
    TProcessResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Read("out.txt");
    result.err = Read("err.txt");
    return result;
  }

 private:
  std::string Read(const std::string& name) {
    // Binary mode keeps every byte, carriage returns included, so output is compared exactly.
    std::ifstream file(dir_.Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  testing::TTempDir dir_;

 protected:
  // Lets a test check which files the program left in its working folder.
  const std::filesystem::path& Folder() const { return dir_.Path(); }
};

TEST_F(Process, VersionComesFromTheProject) {
  const TProcessResult result = Run("--version");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string("riradevir-cli ") + RIRADEVIR_VERSION + "\n");
}

TEST_F(Process, BatchFromStandardInputOnTheVirtualBoard) {
  const TProcessResult result =
      Run("--virtual batch -", "write SEL_REG 0x1A2\nread SEL_REG\nfield get SEL_REG Pr_2\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // Only reads print: 0x01A2 from the register, then bits 13:8 of 0x01A2, which are 0x01.
  EXPECT_EQ(result.out, "0x01A2\n0x01\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(Process, ProgramOptionsFollowTheSubcommandAsWell) {
  const TProcessResult result = Run("--virtual dump --json");
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  nlohmann::json dump = nlohmann::json::array();
  for (std::string line; std::getline(lines, line);) dump.push_back(nlohmann::json::parse(line));
  EXPECT_EQ(dump.at(1), (nlohmann::json{{"name", "DEVID"},
                                        {"channel", nullptr},
                                        {"profile", nullptr},
                                        {"address", 1},
                                        {"value", 0x0A51}}));
}

TEST_F(Process, ExitStatusTellsUsageFromBoardErrors) {
  TProcessResult result = Run("--virtual write SEL_REG 0x10000");
  // 0x10000 is 65536, one past the 16-bit range, so it is a usage error with status 2; a missing
  // clock below is a board error with status 1.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Значение регистра SEL_REG 65536 вне допустимых пределов: от 0 до 65535.\n");

  result = Run("--virtual=noclock read SEL_REG");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Не удалось обнаружить источник тактового сигнала.\n");
}

// Told to log nowhere, the program writes its output and nothing else: "Working without
// logging" once, on standard error, and no Events.log.
TEST_F(Process, ADestinationOfNoneLeavesStandardOutputAndTheFolderAlone) {
  const TProcessResult result = Run("--log dest=no --virtual --json dump");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "Working without logging\n");
  std::istringstream lines(result.out);
  int objects = 0;
  for (std::string line; std::getline(lines, line); ++objects)
    EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
  // Each of the 873 lines must parse as a separate JSON object, so a log line mixed into standard
  // output would fail a parse.
  EXPECT_EQ(objects, 873);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Events.log"));
}

}  // namespace
}  // namespace riradevir
