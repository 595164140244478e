// The crash handler: a child process that crashes on purpose, with the question answered
// through the environment, and the helper's stack text.

#include "gui/crash/crash_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "gui/crash/stack_text.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Each kind reaches the handler by a different route: a bad memory access, abort, a raised SIGFPE,
// and std::terminate.
enum class TCrash { kBadAddress, kAbort, kFpe, kUncaughtException };

// noinline keeps each of these functions as a frame of its own, so the dump can name
// CrashOnPurpose.
[[gnu::noinline]] void ThrowOnPurpose() {
  throw std::runtime_error("not caught");
}

// An exception leaving a noexcept function calls std::terminate. The table expects that as the
// reason, ending in SIGABRT.
[[gnu::noinline]] void EscapeNoexcept() noexcept {
  ThrowOnPurpose();
}

[[gnu::noinline]] void CrashOnPurpose(TCrash crash) {
  switch (crash) {
    case TCrash::kBadAddress: {
      // volatile makes the compiler perform the store to this low address, which the process does
      // not map, so it faults with SIGSEGV.
      volatile std::uintptr_t address = 0x10;
      *reinterpret_cast<volatile int*>(address) = 1;
      break;
    }
    case TCrash::kAbort:
      std::abort();
    case TCrash::kFpe:
      // raise delivers SIGFPE directly, with no arithmetic needed to cause it.
      raise(SIGFPE);
      break;
    case TCrash::kUncaughtException:
      EscapeNoexcept();
      break;
  }
  // Keeps this frame on the stack: no call above may become a tail call.
  asm volatile("" ::: "memory");
}

// The program, whose helper mode answers the crash.
std::string Program() {
  // The program is found relative to the running test binary, as the gui/riradevir next to the
  // tests' own directory.
  const auto tests = std::filesystem::canonical("/proc/self/exe").parent_path();
  return (tests.parent_path() / "gui" / "riradevir").string();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TCrashCase {
  TCrash crash;
  const char* answer;
  int signal;
  const char* reason;  // expected in the dump
};

// Parameterised by TCrashCase, and also used with TEST_F for the single dump-failure test, which
// never calls GetParam.
class CrashHandlerTest : public ::testing::TestWithParam<TCrashCase> {
 protected:
  // Runs the crash in a child with its current directory in `folder`; returns its status.
  int CrashChild(TCrash crash, const char* answer) {
    const std::string program = Program();
    EXPECT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    // The child redirects stderr into stderr.txt and moves into the folder, so crash.dmp lands
    // there. It then sets the answer, installs the handler and crashes. It exits with 100 if setup
    // fails, and with 101 if the crash returns.
    const pid_t child = fork();
    if (child == 0) {
      const int err = open((folder.Path() / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0600);
      if (chdir(folder.Path().c_str()) != 0 || err < 0) _exit(100);
      dup2(err, STDERR_FILENO);
      setenv("RIRADEVIR_CRASH_ANSWER", answer, 1);
      InstallCrashHandler(program);
      CrashOnPurpose(crash);
      _exit(101);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  std::filesystem::path Dump() const { return folder.Path() / "crash.dmp"; }
  std::string HelperOutput() const { return ReadFile(folder.Path() / "stderr.txt"); }

  TTempFolder folder;
};

TEST_P(CrashHandlerTest, WritesTheDumpOnYesAndEndsAsTheSystemWouldOnNo) {
  const TCrashCase& c = GetParam();
  const int status = CrashChild(c.crash, c.answer);
  // On "yes" the process exits normally with 128 plus the signal number, for example 128 +
  // SIGSEGV. On "no" it is killed by the signal itself, and no dump exists.
  if (std::string(c.answer) == "yes") {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    const std::string dump = ReadFile(Dump());
    EXPECT_NE(dump.find(c.reason), std::string::npos) << dump;
    EXPECT_NE(dump.find("CrashOnPurpose"), std::string::npos) << dump;
    // Finding "#3 " means the dump lists at least four numbered frames.
    EXPECT_NE(dump.find("#3 "), std::string::npos) << dump;
    EXPECT_NE(HelperOutput().find("Дамп сохранен в crash.dmp"), std::string::npos);
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_FALSE(std::filesystem::exists(Dump()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashHandlerTest,
    ::testing::Values(TCrashCase{TCrash::kBadAddress, "yes", SIGSEGV, "SIGSEGV"},
                      TCrashCase{TCrash::kAbort, "yes", SIGABRT, "SIGABRT"},
                      TCrashCase{TCrash::kFpe, "yes", SIGFPE, "SIGFPE"},
                      TCrashCase{TCrash::kUncaughtException, "yes", SIGABRT, "std::terminate"},
                      TCrashCase{TCrash::kBadAddress, "no", SIGSEGV, ""},
                      TCrashCase{TCrash::kUncaughtException, "no", SIGABRT, ""}));

TEST_F(CrashHandlerTest, ADumpThatCannotBeCreatedIsReportedAndTheProcessDiesOfItsSignal) {
  // A directory already named crash.dmp makes the dump impossible to create. The handler reports
  // this and the process still dies of SIGSEGV.
  std::filesystem::create_directory(Dump());  // the name is taken
  const int status = CrashChild(TCrash::kBadAddress, "yes");
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_NE(HelperOutput().find("Ошибка создания диагностического файла crash.dmp"),
            std::string::npos);
}

TEST(StackText, MapLinesWithoutAFileOrMalformedAreLeftOut) {
  // Only the two /opt/prog lines and the path containing a space survive. The line with no path,
  // the [stack] line and the malformed start address are dropped. The space stays part of the
  // path.
  std::istringstream maps(
      "55d0a0000000-55d0a0001000 r--p 00000000 08:01 42 /opt/prog\n"
      "55d0a0001000-55d0a0005000 r-xp 00001000 08:01 42 /opt/prog\n"
      "7f0000000000-7f0000021000 rw-p 00000000 00:00 0 \n"
      "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0 [stack]\n"
      "zzzz-7f00 r-xp 00000000 08:01 7 /lib/broken.so\n"
      "7f1000000000-7f1000010000 r-xp 00002000 08:01 9 /lib/with space.so\n");
  const auto map = ParseMemoryMap(maps);
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map[1].start, 0x55d0a0001000u);
  EXPECT_EQ(map[1].offset, 0x1000u);
  EXPECT_EQ(map[2].path, "/lib/with space.so");
}

TEST(StackText, AddressesAreMadeRelativeToTheirModuleWhereItIsPositionIndependent) {
  // Each mapping is start, end, file offset and path.
  const std::vector<TMapping> map{{0x1000, 0x2000, 0x0, "/opt/prog"},
                                  {0x2000, 0x5000, 0x1000, "/opt/prog"},
                                  {0x9000, 0xA000, 0x0, "/opt/fixed"}};
  const auto pie = [](const std::string& path) { return path != "/opt/fixed"; };
  // The unary plus turns the captureless lambda into a plain function pointer.
  const auto frames = LocateFrames({0x2345, 0x9100, 0x7000}, map, +pie);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].module, "/opt/prog");
  // 0x2345 lies in the mapping starting at 0x2000 with offset 0x1000: 0x2345 - 0x2000 + 0x1000 =
  // 0x1345.
  EXPECT_EQ(frames[0].moduleAddress, 0x1345u);
  EXPECT_EQ(frames[1].moduleAddress, 0x9100u);  // a fixed-address program keeps it
  // 0x7000 falls in no mapping, so its frame has no module.
  EXPECT_TRUE(frames[2].module.empty());
  EXPECT_EQ(FormatFrames(frames).substr(0, 41), "#0 0x2345 ?? (/opt/prog+0x1345)\n#1 0x9100");
}

}  // namespace
}  // namespace riradevir::testing
