// Saving and loading configurations from the window: the bytes written, what a load restores,
// refusals, cancelling, and the files reached from the command line, a drop and the menu.

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "gui/commands/command_ids.h"
#include "gui/dialogs/comment_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/file_dialogs.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

// Reads the whole file as raw bytes in binary mode, so no line endings are translated. A file that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a frame on one virtual board and a replaced file dialog. The replacement records
// every request and answers from the answers queue, oldest first. An empty queue answers an empty
// string, which the tests use as a cancelled dialog.
class ConfigFilesTest : public TGuiTest {
 protected:
  ConfigFilesTest() {
    boards_ = std::make_shared<sim::TVirtualUsbBackend>();
    boards_->AddBoard();
    UseBackend(boards_);
    frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
    // previous_ keeps the presenter that was installed before, and the destructor puts it back.
    previous_ = SetFileDialogPresenter([this](const TFileRequest& request) {
      requests.push_back(request);
      if (answers.empty()) return QString();
      const QString next = answers.front();
      answers.erase(answers.begin());
      return next;
    });
  }
  ~ConfigFilesTest() override { SetFileDialogPresenter(previous_); }

  // Path names a file inside the test's temporary folder, as the QString that the frame's methods
  // take.
  QString Path(const char* name) { return QString::fromStdString((folder.Path() / name).string()); }
  // CommentWith queues a handler for the next modal dialog, which must be the comment dialog. The
  // handler checks that the edit opens empty, types the text, then accepts or rejects. It returns
  // the dialog's result as the modal's outcome.
  void CommentWith(const QString& text, bool ok = true) {
    modals.Then([text, ok](QDialog& dialog) {
      auto& comment = dynamic_cast<CCommentDialog&>(dialog);
      EXPECT_TRUE(comment.Edit()->text().isEmpty());
      comment.Edit()->setText(text);
      if (ok)
        comment.accept();
      else
        comment.reject();
      return comment.result();
    });
  }
  // Values that differ from a new pane's in every block.
  void SetUpPanes() {
    // The Python test reads this clock value back as 120000000.0.
    TBoardSettings options;
    options.clockFreq = 120;
    options.transferMethod = 1;
    options.dacEnabled = {1, 0};
    frame->OptionsPane().ApplyLoadedSettings(options);
    TChannelConfiguration one = ToConfiguration(TChannelSetup{});
    one.profiles[3].frequency = 12.5;
    one.profiles[3].phase = 45;
    one.harmonicProfile = 3;
    one.modulation = {{5, 30.0}, {2, 60.0}};
    one.lfm.startFreq1 = 7;
    frame->Channel1Pane().ApplyConfiguration(one);
    TChannelConfiguration two = ToConfiguration(TChannelSetup{});
    two.profiles[63].amplitude = 50;
    two.modulation = {};
    frame->Channel2Pane().ApplyConfiguration(two);
  }
  // Shown builds the configuration the window displays now, under the given comment. It can then
  // be compared with a saved configuration or passed to WriteConfiguration.
  TConfiguration Shown(const std::string& comment) const {
    return {comment,
            frame->OptionsPane().Settings(),
            {frame->Channel1Pane().Configuration(), frame->Channel2Pane().Configuration()}};
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards_;
  std::unique_ptr<CMainFrame> frame;
  std::vector<QString> answers;
  std::vector<TFileRequest> requests;
  TFileDialogPresenter previous_;
};

TEST_F(ConfigFilesTest, SaveWritesThePanesAndLoadRestoresThem) {
  SetUpPanes();
  // The configuration is captured before saving, so the file can be checked against
  // WriteConfiguration of exactly these panes.
  const TConfiguration saved = Shown("стенд 3");
  answers = {Path("bench.ebs")};
  CommentWith("стенд 3");
  frame->OnSaveConfig();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].save);
  EXPECT_EQ(requests[0].filter, "Evaluation Board Save files (*.ebs)");
  EXPECT_EQ(requests[0].defaultSuffix, "ebs");
  // The file on disk must match, byte for byte, what WriteConfiguration produces for the shown
  // panes and comment.
  EXPECT_EQ(FileBytes(folder.Path() / "bench.ebs"), WriteConfiguration(saved));
  EXPECT_EQ(frame->ConfigComment(), "стенд 3");

  // The panes go back to defaults and the comment changes, so every field the load restores is
  // visible in the comparison.
  frame->OptionsPane().ApplyLoadedSettings(TBoardSettings{});
  frame->Channel1Pane().ApplyConfiguration(ToConfiguration(TChannelSetup{}));
  frame->Channel2Pane().ApplyConfiguration(ToConfiguration(TChannelSetup{}));
  frame->SetConfigComment("другой");
  answers = {Path("bench.ebs")};
  frame->OnLoadConfig();
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(Shown("стенд 3"), saved);
  EXPECT_EQ(frame->ConfigComment(), "стенд 3");
  // A load also hands the options to the IO wrapper, not only to the pane.
  EXPECT_EQ(GetIOWrapper()->GetSettings(), saved.options);  // kept for the next connection
  EXPECT_EQ(frame->RecentConfigFiles().front(), Path("bench.ebs"));
}

#ifdef RIRADEVIR_PYTHON
// What the Python package prints of a file; the interpreter runs the package of this build.
std::string ReadFromPython(const std::filesystem::path& file) {
  // The script prints the fields on one line, separated by spaces. Multiplying each duration by
  // 1e6 and rounding turns it back into the 30.0 and 60.0 the panes were given.
  const std::string script =
      "import riradevir, sys\n"
      "c = riradevir.read_config(sys.argv[1])\n"
      "one, two = c['channels']\n"
      "print(c['comment'], c['settings']['clock_freq'], c['settings']['transfer_method'],\n"
      "      c['settings']['adc1'], one['harmonic_profile'], one['profiles'][3]['frequency'],\n"
      "      one['profiles'][3]['phase'], [(r['profile'], round(r['duration'] * 1e6, 6))\n"
      "      for r in one['modulation']], one['lfm']['start_freq1'],\n"
      "      two['profiles'][63]['amplitude'], two['modulation'])\n";
  // The script is written into the folder of the file it reads.
  std::ofstream(file.parent_path() / "read.py") << script;
  // The command is a shell line made of the environment prefix, the interpreter, the script and
  // the file. Both paths sit in single quotes, so spaces in the folder name survive.
  const std::string command = std::string(RIRADEVIR_PYTHON_ENV) + " " + RIRADEVIR_PYTHON + " '" +
                              (file.parent_path() / "read.py").string() + "' '" + file.string() +
                              "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // A nonzero exit status appends "(failed)", so the comparison fails with the output shown. If
    // popen itself fails, the result stays empty.
    if (pclose(pipe) != 0) out += "(failed)";
  }
  return out;
}

TEST_F(ConfigFilesTest, TheWindowsFileReadsTheSameInPython) {
  SetUpPanes();
  answers = {Path("bench.ebs")};
  CommentWith("стенд 3");
  frame->OnSaveConfig();
  // Pane values given in MHz come out multiplied by a million: 12.5 becomes 12500000.0 and 7
  // becomes 7000000.0.
  EXPECT_EQ(ReadFromPython(folder.Path() / "bench.ebs"),
            "стенд 3 120000000.0 1 1 3 12500000.0 45.0 [(5, 30.0), (2, 60.0)] 7000000.0 50.0 "
            "[]\n");
}
#endif

TEST_F(ConfigFilesTest, RefusalsAndCutFilesKeepWhatTheFormatSays) {
  SetUpPanes();
  const TConfiguration before = Shown("");
  TConfiguration other = before;
  other.comment = "";
  other.options.clockFreq = 150;
  other.channels[0].harmonicProfile = 9;
  other.channels[1].harmonicProfile = 10;
  std::vector<std::uint8_t> bytes = WriteConfiguration(other);

  // Another version: refused with its message, nothing changes.
  std::vector<std::uint8_t> wrongVersion = bytes;
  // Per the comment, byte 8 holds the last digit of the version text, so changing it gives a
  // version the loader refuses.
  wrongVersion[8] = '3';  // "0.2" -> "0.3"
  std::ofstream(folder.Path() / "old.ebs", std::ios::binary)
      .write(reinterpret_cast<const char*>(wrongVersion.data()), wrongVersion.size());
  frame->SetConfigComment("прежний");
  // A refused version applies nothing: the panes still match before and the comment stays
  // "прежний".
  EXPECT_FALSE(frame->LoadConfigFile(Path("old.ebs")));
  EXPECT_EQ(messages.Texts(), std::vector<QString>{kConfigVersionMessage});
  EXPECT_EQ(Shown(""), before);
  EXPECT_EQ(frame->ConfigComment(), "прежний");

  // Cut inside channel 2: the options and channel 1 stay applied; the message names the file.
  messages.Clear();
  // Dropping the last 100 bytes makes the file end inside channel 2's data, as the comment above
  // says.
  bytes.resize(bytes.size() - 100);
  std::ofstream(folder.Path() / "cut.ebs", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_FALSE(frame->LoadConfigFile(Path("cut.ebs")));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].text.contains(Path("cut.ebs")));
  // Unlike the version refusal, a cut file keeps what was read before the cut: clock 150 and
  // channel 1 profile 9 are applied, while channel 2 keeps its old value.
  EXPECT_EQ(frame->OptionsPane().Settings().clockFreq, 150);
  EXPECT_EQ(frame->Channel1Pane().Configuration().harmonicProfile, 9);
  EXPECT_EQ(frame->Channel2Pane().Configuration().harmonicProfile,
            before.channels[1].harmonicProfile);
  // The file's comment was empty, so the window shows kNoCommentText instead.
  EXPECT_EQ(frame->ConfigComment(), kNoCommentText);  // an empty comment reads as none

  // A file that is not there.
  messages.Clear();
  // Loading a file that does not exist fails with one message that names the path.
  EXPECT_FALSE(frame->LoadConfigFile(Path("missing.ebs")));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Messages()[0].text.contains(Path("missing.ebs")));
}

// A file holding a value no clock makes possible: refused whole with the rule's message naming
// the file and the value; the panes, the options and the comment stay as they were.
TEST_F(ConfigFilesTest, AFileHoldingAnImpossibleValueChangesNothing) {
  // A value out of range refuses the whole file. Even the options, which come before channel 2,
  // are not applied: clock 150 is not shown afterwards.
  SetUpPanes();
  const TConfiguration before = Shown("");
  TConfiguration other = before;
  other.options.clockFreq = 150;
  // A correction scale of 16 is one past the upper limit of 15 that the expected message gives.
  other.channels[1].lfm.correctionScale = 16;
  SaveConfigurationFile(folder.Path() / "scale.ebs", other);
  frame->SetConfigComment("прежний");
  EXPECT_FALSE(frame->LoadConfigFile(Path("scale.ebs")));
  EXPECT_EQ(messages.Texts(),
            std::vector<QString>{"Файл конфигурации " + Path("scale.ebs") +
                                 " содержит недопустимое значение. Канал 2: Масштаб диапазона "
                                 "коррекции 16 вне допустимых пределов: от 0 до 15."});
  EXPECT_EQ(Shown(""), before);
  EXPECT_EQ(frame->ConfigComment(), "прежний");
}

TEST_F(ConfigFilesTest, CancellingWritesNothingAndLoadWaitsForADisconnectedBoard) {
  frame->SetConfigComment("прежний");
  // With no queued answer, the presenter returns an empty string and the save stops before the
  // comment dialog.
  answers = {};  // the file dialog is cancelled
  frame->OnSaveConfig();
  answers = {Path("kept.ebs")};
  // The file is chosen but the comment dialog is rejected, so nothing is written and the comment
  // stays as it was.
  CommentWith("новый", false);  // the comment dialog is cancelled
  frame->OnSaveConfig();
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kept.ebs"));
  EXPECT_EQ(frame->ConfigComment(), "прежний");

  answers = {Path("kept.ebs")};
  // An accepted empty comment still writes the file and replaces the old comment with an empty
  // one.
  CommentWith("");
  frame->OnSaveConfig();
  ASSERT_TRUE(std::filesystem::exists(folder.Path() / "kept.ebs"));
  EXPECT_EQ(frame->ConfigComment(), "");

  // The test connects directly through the IO wrapper, so UpdateCommands must run before the
  // action's state reflects the link.
  GetIOWrapper()->Connect(0, kNormalMode);
  frame->UpdateCommands();
  EXPECT_FALSE(frame->Action(cmd::kLoadConfig)->isEnabled());
  requests.clear();
  frame->OnLoadConfig();
  // While connected, OnLoadConfig does not even open a file dialog, and a direct LoadConfigFile is
  // refused as well.
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(frame->LoadConfigFile(Path("kept.ebs")));
}

TEST_F(ConfigFilesTest, RecentFilesAndADroppedFileLoadTheConfiguration) {
  SetUpPanes();
  // Both files get the same bytes, so either load restores the comment "с диска".
  const std::vector<std::uint8_t> bytes = WriteConfiguration(Shown("с диска"));
  for (const char* name : {"a.ebs", "b.ebs"})
    std::ofstream(folder.Path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("a.ebs"))});
  // The drag-enter event must be accepted for the window to take the drop that follows.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(frame.get(), &drop);
  EXPECT_EQ(frame->ConfigComment(), "с диска");
  EXPECT_TRUE(frame->LoadConfigFile(Path("b.ebs")));
  // The most recent file comes first: b.ebs was loaded after the dropped a.ebs.
  EXPECT_EQ(frame->RecentConfigFiles(), (QStringList{Path("b.ebs"), Path("a.ebs")}));

  // Kept across a restart.
  frame->close();
  // A new frame built after close still lists both files in the same order, so the list outlives
  // the window.
  frame = std::make_unique<CMainFrame>(*GetIOWrapper(), *GetRegistersSet());
  EXPECT_EQ(frame->RecentConfigFiles(), (QStringList{Path("b.ebs"), Path("a.ebs")}));
}

}  // namespace
}  // namespace riradevir::testing
