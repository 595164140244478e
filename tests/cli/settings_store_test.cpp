// The board settings in ./locals.ini: read as the window's settings file writes them, and
// replaced without disturbing anything else the file holds.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/settings_store.h"
#include "common/temp_dir.h"

namespace riradevir::cli {
namespace {

// Binary mode keeps the \r\n and \n line ends exactly as they were written.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsStore : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  testing::TTempDir dir;
  // dir is declared first, so it already exists when file is built from its path.
  std::filesystem::path file = dir.Path() / "locals.ini";
};

TEST_F(SettingsStore, ReadsTheStoredValuesAndKeepsTheRest) {
  // Lines end in \r\n; the [General] line with the same key must be ignored, because only
  // [PaneOptionsState] is read.
  Write(
      "[General]\r\n"
      "GeneralOptions\\clock_freq=999\r\n"  // another section: not ours
      "[PaneOptionsState]\r\n"
      "GeneralOptions\\clock_freq=120.5\r\n"
      "GeneralOptions\\synthetik_control=1\r\n"
      "GeneralOptions\\modulation_control=abc\r\n"
      "GeneralOptions\\transfer_method=\"1\"\r\n"
      "GeneralOptions\\adc1=true\r\n"
      "GeneralOptions\\adc2=maybe\r\n");
  TBoardSettings settings;
  settings.modulationControl = 1;
  settings.dacEnabled = {0, 1};
  // settings starts with modulationControl 1 and dacEnabled {0, 1}, so a value that stays
  // unchanged shows that its line was not taken.
  LoadStoredSettings(file, settings);
  EXPECT_EQ(settings.clockFreq, 120.5);
  EXPECT_EQ(settings.ddsControl, 1);
  EXPECT_EQ(settings.modulationControl, 1);  // unreadable: kept
  // The quoted "1" is read as 1.
  EXPECT_EQ(settings.transferMethod, 1);
  EXPECT_EQ(settings.controlSignals, 0);  // missing: kept
  // adc1=true turns DAC 1 on; adc2=maybe cannot be read, so the preset 1 stays.
  EXPECT_EQ(settings.dacEnabled[0], 1);
  EXPECT_EQ(settings.dacEnabled[1], 1);

  TBoardSettings none;
  LoadStoredSettings(dir.Path() / "missing.ini", none);
  // A missing file is no error and changes nothing.
  EXPECT_EQ(none, TBoardSettings{});
}

TEST_F(SettingsStore, StoringReplacesOnlyTheSettingsKeys) {
  struct Case {
    const char* before;
    const char* after;
  };
  TBoardSettings settings;
  settings.clockFreq = 0.1;
  settings.transferMethod = 1;
  settings.dacEnabled = {1, 0};
  const std::string keys =
      "GeneralOptions\\clock_freq=0.1\n"
      "GeneralOptions\\synthetik_control=0\n"
      "GeneralOptions\\modulation_control=0\n"
      "GeneralOptions\\transfer_method=1\n"
      "GeneralOptions\\control_signals=0\n"
      "GeneralOptions\\adc1=true\n"
      "GeneralOptions\\adc2=false\n";
  // An empty file gets the section alone at its start; a file with another section keeps it and
  // gets the new section after a blank line; a file that already has the section keeps its lines
  // and order, and the existing key is updated in place.
  const Case cases[] = {
      {"", "[PaneOptionsState]\n"},
      {"[General]\nDockPane%20state=@ByteArray(xyz)\n", "[General]\nDockPane%20state=@ByteArray(xyz)\n\n[PaneOptionsState]\n"},
      {"[PaneOptionsState]\nGeneralOptions\\transfer_method=0\nOther=1\n\n[Commandbar state]\nx=1\n",
       "[PaneOptionsState]\nGeneralOptions\\transfer_method=1\nOther=1\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    StoreSettings(file, settings);
    TBoardSettings back;
    LoadStoredSettings(file, back);
    // Each written file must read back to the same settings.
    EXPECT_EQ(back, settings) << c.before;
    const std::string text = Read(file);
    // find returning 0 means the file begins with the expected text, whatever follows it.
    EXPECT_EQ(text.find(c.after), 0u) << text;
  }
  // The third file: the missing keys join the section, the next section stays whole.
  EXPECT_EQ(Read(file),
            "[PaneOptionsState]\nGeneralOptions\\transfer_method=1\nOther=1\n"
            "GeneralOptions\\clock_freq=0.1\nGeneralOptions\\synthetik_control=0\n"
            "GeneralOptions\\modulation_control=0\nGeneralOptions\\control_signals=0\n"
            "GeneralOptions\\adc1=true\nGeneralOptions\\adc2=false\n\n[Commandbar state]\nx=1\n");
  Write("");
  StoreSettings(file, settings);
  // In an empty file the keys follow the list order: clock_freq 0.1 as set, and dacEnabled {1, 0}
  // as adc1=true and adc2=false.
  EXPECT_EQ(Read(file), "[PaneOptionsState]\n" + keys);
}

TEST_F(SettingsStore, AFileThatCannotBeWrittenIsAnErrorAndStaysAsItWas) {
  const auto folder = dir.Path() / "locals.ini.new";
  std::filesystem::create_directory(folder);  // the new file cannot take its place
  Write("[PaneOptionsState]\nGeneralOptions\\adc1=false\n");
  // With a directory named locals.ini.new in the way, StoreSettings throws std::logic_error and
  // the original text is left unchanged.
  EXPECT_THROW(StoreSettings(file, TBoardSettings{}), std::logic_error);
  EXPECT_EQ(Read(file), "[PaneOptionsState]\nGeneralOptions\\adc1=false\n");
}

}  // namespace
}  // namespace riradevir::cli
