#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/config_file.h"
#include "logic/support/temp_log.h"

namespace riradevir {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TConfiguration Sample(const std::string& comment) {
  TConfiguration c;
  c.comment = comment;
  c.options.clockFreq = 80.0;
  c.options.dacEnabled = {1, 0};
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 64; ++i) {
      c.channels[ch].profiles[i] = {.frequency = 1.0 + i, .phase = 2.0 * ch, .number = i};
    }
    c.channels[ch].lfm.stageDuration = {1.0, 2.0, 3.0, 4.0 + ch};
  }
  c.channels[1].modulation = {{63, 9.0}, {0, 3.0}};
  return c;
}

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TConfiguration Load(const fs::path& path) {
  TConfiguration config;
  LoadConfigurationFile(
      path, {
                .comment = [&](const std::string& t) { config.comment = t; },
                .options = [&](const TBoardSettings& o) { config.options = o; },
                .channel = [&](int ch,
                               const TChannelConfiguration& block) { config.channels[ch] = block; },
            });
  return config;
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "no error";
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Lets no file of this process grow past `bytes`, so that a write fails as on a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_{};
};

TEST(ConfigFileDisk, SavedFileLoadsBackAndHoldsExactlyTheWrittenBytes) {
  testing::TTempDir dir;
  const fs::path path = dir.Path() / "board.ebs";
  SaveConfigurationFile(path, Sample("первый"));
  EXPECT_EQ(FileBytes(path), WriteConfiguration(Sample("первый")));
  EXPECT_EQ(Load(path), Sample("первый"));

  // Saving again replaces the file and leaves nothing else behind.
  SaveConfigurationFile(path, Sample("второй"));
  EXPECT_EQ(Load(path).comment, "второй");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"board.ebs"});
}

TEST(ConfigFileDisk, FailedWriteKeepsThePreviousFile) {
  testing::TTempDir dir;
  const fs::path path = dir.Path() / "board.ebs";
  SaveConfigurationFile(path, Sample("прежний"));
  const Bytes before = FileBytes(path);
  {
    const TFileSizeLimit limit(1000);  // the file is over 4 KiB
    EXPECT_TRUE(StartsWith(ErrorOf([&] { SaveConfigurationFile(path, Sample("новый")); }),
                           kConfigSaveMessage));
  }
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"board.ebs"});  // no leftovers
}

TEST(ConfigFileDisk, SaveIntoAMissingFolderFailsCleanly) {
  testing::TTempDir dir;
  const fs::path path = dir.Path() / "missing" / "board.ebs";
  EXPECT_TRUE(
      StartsWith(ErrorOf([&] { SaveConfigurationFile(path, Sample("")); }), kConfigSaveMessage));
  EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(ConfigFileDisk, SaveKeepsTheOldFilesPermissionsAndLinks) {
  testing::TTempDir dir;
  const fs::path real = dir.Path() / "real.ebs";
  const fs::path link = dir.Path() / "link.ebs";
  SaveConfigurationFile(real, Sample("a"));
  chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);

  SaveConfigurationFile(link, Sample("через ссылку"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Load(real).comment, "через ссылку");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ConfigFileDisk, LoadRefusesWhatCannotBeOpenedAndAppliesWhatPrecedesACut) {
  testing::TTempDir dir;
  EXPECT_TRUE(StartsWith(ErrorOf([&] { Load(dir.Path() / "none.ebs"); }), kConfigOpenMessage));
  EXPECT_TRUE(StartsWith(ErrorOf([&] { Load(dir.Path()); }), kConfigOpenMessage));

  const fs::path path = dir.Path() / "cut.ebs";
  Bytes bytes = WriteConfiguration(Sample("обрезанный"));
  bytes.resize(bytes.size() - 100);  // inside channel 2
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::vector<int> channels;
  TBoardSettings options;
  const std::string error = ErrorOf([&] {
    TConfigurationHandlers handlers;
    handlers.options = [&](const TBoardSettings& o) { options = o; };
    handlers.channel = [&](int ch, const TChannelConfiguration&) { channels.push_back(ch); };
    LoadConfigurationFile(path, handlers);
  });
  EXPECT_EQ(error, kConfigTruncatedMessage);
  EXPECT_EQ(options, Sample("").options);
  EXPECT_EQ(channels, std::vector<int>{0});
}

}  // namespace
}  // namespace riradevir
