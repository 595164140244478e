/*
 * Tests configuration files on a real disk inside temporary folders. SaveConfigurationFile must
 * write exactly the bytes WriteConfiguration gives, replace an existing file without leaving other
 * files in the folder, and keep the old file when a write fails. It must also keep the old file's
 * mode, and write through symbolic links and link chains without replacing them.
 * LoadConfigurationFile hands the comment, the board options and each channel to callbacks. The
 * load tests check what those callbacks receive when a file cannot be opened, ends early, or holds
 * a value out of range. A failing write is forced by lowering the process's file size limit.
 */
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
#include <system_error>
#include <vector>

#include "logic/config_file.h"
#include "logic/support/temp_log.h"

namespace riradevir {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each channel's 64 profiles and stage durations differ by channel, and the comment differs
// between saves, so a mixed-up channel or a stale file shows as a mismatch.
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

// Sorted, because directory_iterator gives no fixed order.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Rebuilds a whole TConfiguration from the callbacks, so a loaded file can be compared with a
// saved one by ==.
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
  // The file on disk must hold exactly WriteConfiguration's bytes, with nothing added around them.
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
    // The limit sits well below the saved file's size, so the save fails partway through writing.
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
  EXPECT_TRUE(StartsWith(ErrorOf([&] { SaveConfigurationFile(path, Sample("")); }),
                         std::string(kConfigSaveMessage) + "\n" + path.string() + ": "));
  EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(ConfigFileDisk, SaveKeepsTheOldFilesPermissionsAndLinks) {
  testing::TTempDir dir;
  const fs::path real = dir.Path() / "real.ebs";
  const fs::path link = dir.Path() / "link.ebs";
  SaveConfigurationFile(real, Sample("a"));
  // A mode other than the usual default, so that keeping it can be told apart from recreating the
  // file.
  chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);

  // Saving through the link must rewrite real.ebs and leave link.ebs a link.
  SaveConfigurationFile(link, Sample("через ссылку"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Load(real).comment, "через ссылку");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save through a link writes the file the link names, wherever the chain ends, and never
// replaces a link by a file; when that file cannot be made the links stay as they were and the
// error names the path the user chose.
TEST(ConfigFileDisk, SaveFollowsLinksWhoseFileIsMissing) {
  struct Link {
    const char* name;
    const char* pointsTo;  // relative to the folder of the link unless absolute
  };
  struct Case {
    const char* what;
    std::vector<Link> links;  // the first is the one saved through
    const char* written;      // the file that must hold the configuration; empty: the save fails
  };
  const Case cases[] = {
      {"a link to a new file", {{"link.ebs", "new.ebs"}}, "new.ebs"},
      {"a link into a sub-folder", {{"link.ebs", "sub/new.ebs"}}, "sub/new.ebs"},
      {"a chain of links",
       {{"link.ebs", "second.ebs"}, {"second.ebs", "sub/../end.ebs"}},
       "end.ebs"},
      {"a link into a missing folder", {{"link.ebs", "missing/new.ebs"}}, ""},
      {"a chain into a missing folder",
       {{"link.ebs", "second.ebs"}, {"second.ebs", "missing/new.ebs"}},
       ""},
      {"a loop", {{"link.ebs", "second.ebs"}, {"second.ebs", "link.ebs"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TTempDir dir;
    fs::create_directory(dir.Path() / "sub");
    // Link targets are relative strings, so each resolves against the folder that holds its link.
    // In the chain case, sub/../end.ebs passes through an existing folder and back out.
    for (const Link& link : c.links) fs::create_symlink(link.pointsTo, dir.Path() / link.name);
    const fs::path chosen = dir.Path() / c.links.front().name;

    const std::string error = ErrorOf([&] { SaveConfigurationFile(chosen, Sample("ссылка")); });
    // written is an empty string for cases where the save must fail.
    if (*c.written != 0) {
      EXPECT_EQ(error, "no error");
      const fs::path written = dir.Path() / c.written;
      EXPECT_TRUE(fs::is_regular_file(written));
      if (fs::is_regular_file(written)) {
        EXPECT_EQ(Load(written).comment, "ссылка");
      }
    } else {
      EXPECT_TRUE(
          StartsWith(error, std::string(kConfigSaveMessage) + "\n" + chosen.string() + ": "))
          << error;
      // A failed save must not create the missing folder along the way.
      EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    }
    for (const Link& link : c.links) {
      // The error_code overload returns an empty path for a link that was removed, so the check
      // fails with its message instead of throwing.
      std::error_code ec;
      EXPECT_EQ(fs::read_symlink(dir.Path() / link.name, ec), link.pointsTo)
          << link.name << " is no longer the link it was";
    }
    // Nothing is left beside the links but the written file.
    std::vector<std::string> expected = {"sub"};
    for (const Link& link : c.links) expected.push_back(link.name);
    // A file written into sub is not listed at the top level, which is why only files without a
    // parent path are added.
    if (*c.written != 0 && !fs::path(c.written).has_parent_path()) expected.push_back(c.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path()), expected);
  }
}

TEST(ConfigFileDisk, LoadRefusesWhatCannotBeOpenedAndAppliesWhatPrecedesACut) {
  testing::TTempDir dir;
  EXPECT_TRUE(StartsWith(ErrorOf([&] { Load(dir.Path() / "none.ebs"); }), kConfigOpenMessage));
  // A folder cannot be opened as a file either.
  EXPECT_TRUE(StartsWith(ErrorOf([&] { Load(dir.Path()); }), kConfigOpenMessage));

  const fs::path path = dir.Path() / "cut.ebs";
  Bytes bytes = WriteConfiguration(Sample("обрезанный"));
  // Cutting off 100 bytes leaves the options and channel 0 complete.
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
  // The cut must be reported as truncation after the options and channel 0 have already been
  // handed over. No handler is set for the comment here.
  EXPECT_EQ(error, kConfigTruncatedMessage);
  EXPECT_EQ(options, Sample("").options);
  EXPECT_EQ(channels, std::vector<int>{0});
}

}  // namespace
}  // namespace riradevir

namespace riradevir {
namespace {

// A file holding a value the board can take at no clock is refused whole, naming the file and
// the value, before any receiver is called; a tone beyond this file's clock is not such a value
// (the clock in use when a mode starts decides it).
TEST(ConfigFileDisk, LoadRefusesAValueNoClockAllowsBeforeHandingOverAnything) {
  testing::TTempDir dir;
  // change spoils one value of the sample. refusal is the expected tail of the message, naming the
  // channel and item one-based.
  const struct {
    const char* what;
    std::function<void(TConfiguration&)> change;
    const char* refusal;  // empty: loaded
  } cases[] = {
      {"correction scale 16", [](TConfiguration& c) { c.channels[1].lfm.correctionScale = 16; },
       "Канал 2: Масштаб диапазона коррекции 16 вне допустимых пределов: от 0 до 15."},
      {"amplitude 150 %", [](TConfiguration& c) { c.channels[0].profiles[3].amplitude = 150.0; },
       "Канал 1: Профиль 3: Амплитуда 150 % вне допустимых пределов: от 0 % до 100 %."},
      {"a switch of 2", [](TConfiguration& c) { c.channels[1].lfm.autoRepeat = 2; },
       "Канал 2: Циклическое повторение 2 вне допустимых пределов: от 0 до 1."},
      {"a modulation row of 1 us",
       [](TConfiguration& c) { c.channels[1].modulation[1].duration = 1.0; },
       "Канал 2: Профиль 0: Длительность профиля 1 us вне допустимых пределов: от 3 us до 50331645 "
       "us."},
      {"a negative stage", [](TConfiguration& c) { c.channels[0].lfm.stageDuration[2] = -5.0; },
       "Канал 1: Стадия 3: Длительность стадии -5 us вне допустимых пределов: больше 0 us."},
      {"a negative tone", [](TConfiguration& c) { c.channels[0].profiles[9].frequency = -1.0; },
       "Канал 1: Профиль 9: Частота -1 MHz вне допустимых пределов: не меньше 0 MHz."},
      {"a tone beyond the file's clock",
       [](TConfiguration& c) { c.channels[0].profiles[9].frequency = 60.0; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TConfiguration config = Sample("значения");
    c.change(config);
    const fs::path path = dir.Path() / "values.ebs";
    SaveConfigurationFile(path, config);
    int handed = 0;
    const std::string error = ErrorOf([&] {
      LoadConfigurationFile(path,
                            {.comment = [&](const std::string&) { ++handed; },
                             .options = [&](const TBoardSettings&) { ++handed; },
                             .channel = [&](int, const TChannelConfiguration&) { ++handed; }});
    });
    if (*c.refusal == 0) {
      EXPECT_EQ(error, "no error");
      // 4 calls: the comment, the options and the two channels.
      EXPECT_EQ(handed, 4);
      continue;
    }
    EXPECT_EQ(error, "Файл конфигурации " + path.string() + " содержит недопустимое значение. " +
                         c.refusal);
    // A refused file must reach no callback at all, not even the comment.
    EXPECT_EQ(handed, 0);
  }
}

}  // namespace
}  // namespace riradevir
