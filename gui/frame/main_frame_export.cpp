// The frame's export of a register write sequence: what the chip is written to bring a freshly
// powered board to the window's options and, if chosen, one channel's mode, worked out on a
// board model of its own, so that it needs no board.

#include <QFileInfo>
#include <QStatusBar>
#include <array>
#include <exception>

#include "gui/dialogs/export_sequence_dlg.h"
#include "gui/frame/main_frame.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/modal_runner.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "sim/startup_backend.h"

namespace riradevir {

namespace {

struct TFormatChoice {
  TSequenceFormat format;
  const char* filter;
};

// In the order of the file dialog's filters; the first is the default.
constexpr std::array<TFormatChoice, 3> kFormats{{
    {TSequenceFormat::kC, QT_TRANSLATE_NOOP("ui", "Заголовок C (*.h)")},
    {TSequenceFormat::kText, QT_TRANSLATE_NOOP("ui", "Список записей (*.txt)")},
    {TSequenceFormat::kBatch, QT_TRANSLATE_NOOP("ui", "Пакет команд riradevir-cli (*.batch)")},
}};

const char* const kWindowOrigin = QT_TRANSLATE_NOOP("ui", "окно программы");
const char* const kUnknownExtension = QT_TRANSLATE_NOOP(
    "ui", "Формат последовательности записи выбирается расширением файла: %1.\n%2");

// The format a file's name asks for, by its extension.
std::optional<TSequenceFormat> FormatOfFile(const QString& path) {
  for (const TFormatChoice& choice : kFormats)
    if (path.endsWith(SequenceFormatExtension(choice.format), Qt::CaseInsensitive))
      return choice.format;
  return std::nullopt;
}

}  // namespace

TSequenceSource CMainFrame::CurrentSequenceSource() const {
  TSequenceSource source;
  source.options = options_.Settings();
  source.channels = {channel1_.Setup(), channel2_.Setup()};
  source.origin = kWindowOrigin;
  return source;
}

void CMainFrame::OnExportSequence() {
  CExportSequenceDlg dialog(exportStart_, this);
  if (RunModal(dialog) != QDialog::Accepted) return;
  exportStart_ = dialog.Start();
  TSequenceSource source = CurrentSequenceSource();
  source.start = exportStart_;

  // A value the board would refuse is reported before a file is asked for, and once the
  // cursor is back to normal.
  TWriteSequence sequence;
  std::exception_ptr failure;
  {
    CWaitCursor wait;
    try {
      sequence = RecordWriteSequence(source, sim::MakeFreshBoardBackend);
    } catch (const std::exception&) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    RunGuarded(this, [&] { std::rethrow_exception(failure); });
    return;
  }

  QStringList filters;
  for (const TFormatChoice& choice : kFormats) filters << Tr("ui", choice.filter);
  TFileRequest request{this, true, Tr("ui", "Экспорт последовательности записи"),
                       filters.join(";;"),
                       QString(SequenceFormatExtension(kFormats[0].format)).mid(1)};
  request.suffixFollowsFilter = true;
  const QString path = AskFileName(request);
  if (path.isEmpty()) return;
  const std::optional<TSequenceFormat> format = FormatOfFile(path);
  if (!format) {
    QStringList extensions;
    for (const TFormatChoice& choice : kFormats)
      extensions << SequenceFormatExtension(choice.format);
    ShowError(Tr("ui", kUnknownExtension).arg(extensions.join(", "), path));
    return;
  }
  if (!RunGuarded(this,
                  [&] { SaveSequence(path.toStdString(), sequence, *format, UiTranslator()); }))
    return;
  statusBar()->showMessage(Tr("ui", "Последовательность записи сохранена: %1 (записей: %2)")
                               .arg(QFileInfo(path).fileName())
                               .arg(sequence.Writes().size()));
}

}  // namespace riradevir
