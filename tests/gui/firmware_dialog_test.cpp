// The firmware update dialog: files made by srec_cat, a whole update on the virtual board in
// its bootloader with visible progress, a board that stops answering, and cancelling.

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <fstream>

#include "gui/dialogs/firmware_load_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/file_dialogs.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "logic/support/srec_files.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

using testing_fw::MakeHexFile;
using testing_fw::PseudoRandomBytes;
using testing_fw::TBinaryPiece;

// Answers the next file dialogs with the given paths ("" cancels).
class TFileAnswers {
 public:
  explicit TFileAnswers(std::vector<QString> answers) : answers_(std::move(answers)) {
    previous_ = SetFileDialogPresenter([this](const TFileRequest& request) {
      requests.push_back(request);
      if (answers_.empty()) return QString();
      QString next = answers_.front();
      answers_.erase(answers_.begin());
      return next;
    });
  }
  ~TFileAnswers() { SetFileDialogPresenter(previous_); }
  std::vector<TFileRequest> requests;

 private:
  std::vector<QString> answers_;
  TFileDialogPresenter previous_;
};

class FirmwareDialogTest : public TGuiTest {
 protected:
  FirmwareDialogTest() {
    boards_ = std::make_shared<sim::TVirtualUsbBackend>();
    sim::TBoardConfig config;
    config.signatureValid = false;  // comes up in its bootloader
    board = boards_->AddBoard(config);
    UseBackend(boards_);
    GetIOWrapper()->Connect(0, kBootloaderMode);
  }
  QString Hex(const std::string& name, std::vector<std::uint8_t> tail) {
    return QString::fromStdString(
        MakeHexFile(folder.Path(), name, {code, {0xF9FB, std::move(tail)}}).string());
  }

  std::shared_ptr<sim::TVirtualUsbBackend> boards_;
  std::shared_ptr<sim::TVirtualBoard> board;
  TBinaryPiece code{0x1200, PseudoRandomBytes(1024, 7)};
};

TEST_F(FirmwareDialogTest, OpenShowsWhatTheImageCarriesAndKeepsAGoodImageAfterABadFile) {
  const QString good = Hex("good.hex", {0x84, 0x01, 0x05});
  const QString unset = Hex("unset.hex", {0x84, 0xFF, 0xFF});
  const QString bad = QString::fromStdString((folder.Path() / "bad.hex").string());
  std::ofstream(bad.toStdString()) << ":00000001FE\r\nnot hex\r\n";
  TFileAnswers files({bad, "", good, unset, bad});
  CFirmwareLoadDlg dialog(*GetIOWrapper());
  EXPECT_EQ(dialog.DeviceCodeText()->text(), "не известен");
  EXPECT_EQ(dialog.DescriptionText()->text(), "не известно");
  EXPECT_EQ(dialog.VersionText()->text(), "не известна");
  EXPECT_TRUE(dialog.OpenButton()->isDefault());

  dialog.OnOpen();  // an invalid file: its message, nothing enabled
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_FALSE(dialog.UpdateButton()->isEnabled());
  dialog.OnOpen();  // cancelled: nothing changes
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(dialog.DeviceCodeText()->text(), "не известен");

  dialog.OnOpen();
  EXPECT_EQ(dialog.DeviceCodeText()->text(), "0x84");
  EXPECT_EQ(dialog.DescriptionText()->text(), "C8051F34x with 64k Flash");
  EXPECT_EQ(dialog.VersionText()->text(), "1.5");
  EXPECT_TRUE(dialog.UpdateButton()->isEnabled());
  dialog.OnOpen();
  EXPECT_EQ(dialog.VersionText()->text(), "Не установлена");
  dialog.OnOpen();  // a bad file after a good one keeps the good one
  EXPECT_EQ(messages.Messages().size(), 2u);
  EXPECT_TRUE(dialog.UpdateButton()->isEnabled());
  EXPECT_EQ(dialog.VersionText()->text(), "Не установлена");
  EXPECT_EQ(files.requests.front().filter, "Hex-файлы (*.hex)");
}

TEST_F(FirmwareDialogTest, AnUpdateShowsItsStepsAndEndsDisconnected) {
  TFileAnswers files({Hex("fw.hex", {0x84, 0x01, 0x05})});
  CFirmwareLoadDlg dialog(*GetIOWrapper());
  std::vector<QString> steps;
  QObject::connect(dialog.Progress(), &QProgressBar::valueChanged,
                   [&] { steps.push_back(dialog.StepText()->text()); });
  dialog.OnOpen();
  dialog.OnUpdate();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(board->SwitchToFirmware());  // signed: the firmware starts
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(dialog.StepText()->text(), "Запись подписи");
  EXPECT_NE(std::find(steps.begin(), steps.end(), "Запись и проверка страницы 9"), steps.end());
  EXPECT_EQ(dialog.Progress()->value(), dialog.Progress()->maximum());
}

// Pulled out during the update, the board is reported as gone in one message (the update
// plainly did not finish), nothing more is sent, and plugged in again it takes the update.
TEST_F(FirmwareDialogTest, ABoardPulledOutDuringTheUpdateEndsWithOneMessageAndCanBeUpdatedAgain) {
  const QString fw = Hex("fw.hex", {0x84, 0x01, 0x05});
  {
    TFileAnswers files({fw});
    CFirmwareLoadDlg dialog(*GetIOWrapper());
    dialog.OnOpen();
    board->SetFaults({.vanishAfterTransfers = 12});
    QElapsedTimer timer;
    timer.start();
    dialog.OnUpdate();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{"Отладочная плата отключена."});
    // The cursor is back to normal before the box asks for attention.
    EXPECT_EQ(messages.UnderWaitCursor(), (std::vector<bool>{false}));
    EXPECT_FALSE(GetIOWrapper()->IsConnected());
    EXPECT_FALSE(GetIOWrapper()->TakeBoardUnplugged()) << "told once";
  }
  // Plugged in again it is still in its bootloader and takes the update.
  messages.Clear();
  board->Plug();
  EXPECT_TRUE(board->InBootloader());
  GetIOWrapper()->Connect(0, kBootloaderMode);
  TFileAnswers files({fw});
  CFirmwareLoadDlg dialog(*GetIOWrapper());
  dialog.OnOpen();
  dialog.OnUpdate();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FirmwareDialogTest, CancelDisconnectsWithoutABootloaderCommand) {
  board->ClearTransfers();
  CFirmwareLoadDlg dialog(*GetIOWrapper());
  dialog.CancelButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
  EXPECT_TRUE(board->Transfers().empty());
}

TEST_F(FirmwareDialogTest, TheFrameReportsSuccess) {
  GetIOWrapper()->Disconnect();
  CMainFrame frame(*GetIOWrapper(), *GetRegistersSet());
  TFileAnswers files({Hex("fw.hex", {0x84, 0x01, 0x05})});
  modals.Then([](QDialog& dialog) {
    dialog.accept();
    return dialog.result();
  });
  modals.Then([](QDialog& dialog) {
    auto& update = dynamic_cast<CFirmwareLoadDlg&>(dialog);
    update.OnOpen();
    update.OnUpdate();
    return update.result();
  });
  frame.OnFirmwareUpdate();
  EXPECT_EQ(messages.Texts(), std::vector<QString>{"Микропрограмма успешна обновлена!"});
  EXPECT_FALSE(GetIOWrapper()->IsConnected());
}

}  // namespace
}  // namespace riradevir::testing
