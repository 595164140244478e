// The register write sequence exported from the window: what the dialog and the file's name
// choose, the file against the logic's sequence of the same options and channels, and exports
// that are refused without a file written.

#include <QComboBox>
#include <QRadioButton>
#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/export_sequence_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/file_dialogs.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/write_sequence.h"
#include "sim/startup_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SequenceExportTest : public TGuiTest {
 protected:
  SequenceExportTest() {
    previous_ = SetFileDialogPresenter([this](const TFileRequest& request) {
      requests.push_back(request);
      return std::exchange(answer, QString());
    });
    // Options and channels other than a new window's, loaded as from a file.
    config.options.clockFreq = 120;
    config.options.dacEnabled = {1, 1};
    TChannelConfiguration one = ToConfiguration(TChannelSetup{});
    one.profiles[0].frequency = 12.5;
    one.lfm.startFreq1 = 7;
    one.lfm.deviation1 = 2;
    TChannelConfiguration two = ToConfiguration(TChannelSetup{});
    two.profiles[5].frequency = 30;
    two.profiles[2].amplitude = 50;
    two.modulation = {{5, 30.0}, {2, 60.0}};
    config.channels = {one, two};
    Load(config);
  }
  ~SequenceExportTest() override { SetFileDialogPresenter(previous_); }

  void Load(const TConfiguration& loaded) {
    frame->OptionsPane().ApplyLoadedSettings(loaded.options);
    frame->Channel1Pane().ApplyConfiguration(loaded.channels[0]);
    frame->Channel2Pane().ApplyConfiguration(loaded.channels[1]);
  }

  // "Экспорт последовательности записи..." from the menu: `start` chosen in the dialog as a
  // user does, the file dialog answered with `file` in the test's folder.
  void Export(std::optional<TSequenceStart> start, const char* file) {
    modals.Then([start](QDialog& dialog) {
      auto& choice = dynamic_cast<CExportSequenceDlg&>(dialog);
      if (start) {
        choice.ModeButton(start->mode)->click();
        choice.ChannelList()->setCurrentIndex(start->channel);
      } else {
        choice.NoStartButton()->click();
        // Without a start there is no channel to choose.
        EXPECT_FALSE(choice.ChannelList()->isEnabled());
      }
      choice.accept();
      return choice.result();
    });
    answer = QString::fromStdString((folder.Path() / file).string());
    frame->Action(cmd::kExportSequence)->trigger();
  }

  // The sequence the logic records for the loaded options and channels.
  TWriteSequence Expected(std::optional<TSequenceStart> start) const {
    TSequenceSource source = SequenceSourceOf(config, "окно программы");
    source.start = start;
    return RecordWriteSequence(source, sim::MakeFreshBoardBackend);
  }

  std::unique_ptr<CMainFrame> frame =
      std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  TConfiguration config;
  QString answer;
  std::vector<TFileRequest> requests;

 private:
  TFileDialogPresenter previous_;
};

TEST_F(SequenceExportTest, TheFileHoldsTheSequenceOfTheWindowsStateInTheFormatOfItsExtension) {
  const struct {
    std::optional<TSequenceStart> start;
    const char* file;
    TSequenceFormat format;
  } cases[] = {
      {std::nullopt, "options.h", TSequenceFormat::kC},
      {TSequenceStart{TSignalMode::kModulation, 1}, "modulation.txt", TSequenceFormat::kText},
      {TSequenceStart{TSignalMode::kLfm, 0}, "chirp.batch", TSequenceFormat::kBatch},
      {TSequenceStart{TSignalMode::kHarmonic, 1}, "tone.TXT", TSequenceFormat::kText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    requests.clear();
    Export(c.start, c.file);
    EXPECT_TRUE(messages.Messages().empty()) << messages.Texts().front().toStdString();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    for (const char* extension : {".h", ".txt", ".batch"})
      EXPECT_TRUE(requests[0].filter.contains(QString("(*%1)").arg(extension)));

    const TWriteSequence expected = Expected(c.start);
    std::ostringstream text;
    WriteSequence(text, expected, c.format);
    EXPECT_EQ(FileText(folder.Path() / c.file), text.str());
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              QString("Последовательность записи сохранена: %1 (записей: %2)")
                  .arg(c.file)
                  .arg(expected.Writes().size()));
  }
  // The board was never needed.
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
}

TEST_F(SequenceExportTest, ARefusedExportWritesNoFile) {
  // A tone the stored channel may hold, but not under the 120 MHz clock.
  config.channels[0].profiles[0].frequency = 70;
  Load(config);
  Export(TSequenceStart{TSignalMode::kHarmonic, 0}, "tone.h");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].contains("вне допустимых пределов"))
      << messages.Texts()[0].toStdString();
  EXPECT_EQ(messages.UnderWaitCursor(), std::vector<bool>{false});
  // Refused before a file is asked for.
  EXPECT_TRUE(requests.empty());

  // A name whose extension chooses no format.
  messages.Clear();
  Export(std::nullopt, "options.c");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].contains(".h, .txt, .batch"))
      << messages.Texts()[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "tone.h"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "options.c"));
  EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
}

}  // namespace
}  // namespace riradevir::testing
