// One damaged ./locals.ini read by both faces: the options pane (through QSettings, as the
// window restores it) and the command-line program's store take and refuse the same values.
#include <gtest/gtest.h>

#include <QSettings>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/settings_store.h"
#include "gui/panes/options_pane.h"
#include "gui/support/gui_saver.h"
#include "gui/support/qt_text.h"
#include "logic/board_settings_fields.h"
#include "logic/io_wrapper.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// What both faces start from: every setting away from its default, so that a refused value
// shows as a kept one.
TBoardSettings Before() {
  TBoardSettings settings;
  settings.clockFreq = 150.0;
  settings.ddsControl = 1;
  settings.transferMethod = 1;
  settings.dacEnabled = {1, 0};
  return settings;
}

class StoredOptionsFaces : public TGuiTest {
 protected:
  // A new name for every file: QSettings keeps what it read under the file's name.
  std::filesystem::path WriteFile(const std::string& text) {
    // ++files_ numbers the files locals1.ini, locals2.ini and so on, one per call within the test.
    const auto path = folder.Path() / ("locals" + std::to_string(++files_) + ".ini");
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before either face opens the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  TBoardSettings ReadByPane(const std::filesystem::path& path) {
    TIOWrapper& wrapper = *GetIOWrapper();
    // The wrapper is set to Before() ahead of creating the pane, so the pane starts from the same
    // values as ReadByProgram and a refused key leaves them in place.
    wrapper.ApplySettings(Before());
    COptionsPane pane(wrapper);
    pane.Create(nullptr);
    QSettings ini(ToQString(path.string()), QSettings::IniFormat);
    RestoreSaver(ini, ToQString(kBoardSettingsFileSection), pane);
    // Whatever the pane took must also have reached the wrapper.
    EXPECT_EQ(wrapper.GetSettings(), pane.Settings());
    return pane.Settings();
  }

  static TBoardSettings ReadByProgram(const std::filesystem::path& path) {
    TBoardSettings settings = Before();
    // Updates settings in place; a value the store refuses leaves the Before() one.
    cli::LoadStoredSettings(path, settings);
    return settings;
  }

 private:
  int files_ = 0;
};

TEST_F(StoredOptionsFaces, TakeAndRefuseTheSameValues) {
  struct Case {
    const char* entries;  // the section's lines
    // Each key with the value it must hold after reading; every field not listed keeps its
    // Before() value.
    std::vector<std::pair<const char*, double>> taken;
  };
  // Refused values include non-positive, non-finite, overflowing, unparsable, trailing-garbage and
  // empty clocks, negative or fractional integers and non-boolean adc flags; the last case shows
  // that a refused key does not stop a later one from being taken.
  const Case cases[] = {
      {"", {}},  // every key missing
      {"GeneralOptions\\clock_freq=120.5\nGeneralOptions\\synthetik_control=0\n"
       "GeneralOptions\\modulation_control=1\nGeneralOptions\\transfer_method=0\n"
       "GeneralOptions\\control_signals=1\nGeneralOptions\\adc1=false\n"
       "GeneralOptions\\adc2=true\n",
       {{"clock_freq", 120.5},
        {"synthetik_control", 0},
        {"modulation_control", 1},
        {"transfer_method", 0},
        {"control_signals", 1},
        {"adc1", 0},
        {"adc2", 1}}},
      {"GeneralOptions\\clock_freq=-5\n", {}},
      {"GeneralOptions\\clock_freq=0\n", {}},
      {"GeneralOptions\\clock_freq=nan\n", {}},
      {"GeneralOptions\\clock_freq=inf\n", {}},
      {"GeneralOptions\\clock_freq=1e400\n", {}},
      {"GeneralOptions\\clock_freq=abc\n", {}},
      {"GeneralOptions\\clock_freq=12abc\n", {}},
      {"GeneralOptions\\clock_freq=\n", {}},
      {"GeneralOptions\\clock_freq=1e-3\n", {{"clock_freq", 0.001}}},
      {"GeneralOptions\\synthetik_control=2\n", {}},
      {"GeneralOptions\\transfer_method=-1\n", {}},
      {"GeneralOptions\\transfer_method=0.5\n", {}},
      {"GeneralOptions\\modulation_control=abc\n", {}},
      {"GeneralOptions\\transfer_method=\"0\"\n", {{"transfer_method", 0}}},
      {"GeneralOptions\\adc1=maybe\n", {}},
      {"GeneralOptions\\adc1=2\n", {}},
      {"GeneralOptions\\adc1=0\nGeneralOptions\\adc2=1\n", {{"adc1", 0}, {"adc2", 1}}},
      {"GeneralOptions\\clock_freq=-1\nGeneralOptions\\adc2=true\n", {{"adc2", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    TBoardSettings expected = Before();
    // Builds the expected result by applying only the taken keys, found by name, to Before().
    for (const auto& [key, value] : c.taken)
      SetBoardSetting(expected, *FindBoardSettingField(key), value);
    // The adc2=true under [General] lies outside the section the faces read, so the empty case,
    // which expects Before() unchanged, shows it ignored; the [Other] key after the entries must
    // not be read either.
    const auto path = WriteFile("[General]\nGeneralOptions\\adc2=true\n[PaneOptionsState]\n" +
                                std::string(c.entries) + "[Other]\nx=1\n");
    EXPECT_EQ(ReadByPane(path), expected);
    EXPECT_EQ(ReadByProgram(path), expected);
  }
}

}  // namespace
}  // namespace riradevir::testing
