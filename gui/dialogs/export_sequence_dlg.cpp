/*
 * Offers a radio choice between no start and each signal mode, plus a channel combo box, and turns
 * the checked button back into an optional TSequenceStart. The button group's ids do the mapping:
 * each mode button carries its TSignalMode value, and the no-start button carries kNoStartId.
 * FollowChoice() keeps the channel combo enabled only while a mode is checked. It runs once after
 * the initial choice is set and again on every toggle.
 */
#include "gui/dialogs/export_sequence_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/support/translation.h"

namespace riradevir {

namespace {

constexpr const char* kChannelChoices[] = {QT_TRANSLATE_NOOP("ui", "Канал 1"),
                                           QT_TRANSLATE_NOOP("ui", "Канал 2")};
// The choices' ids: the modes by TSignalMode, then no start.
constexpr int kNoStartId = 3;

}  // namespace

CExportSequenceDlg::CExportSequenceDlg(const std::optional<TSequenceStart>& initial,
                                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Tr("ui", "Экспорт последовательности записи"));
  auto* layout = new QVBoxLayout(this);
  auto* about =
      new QLabel(Tr("ui",
                    "Записи в регистры микросхемы, которые приводят только что включённую плату к "
                    "настройкам и параметрам каналов из окна программы. Плата для этого не нужна."),
                 this);
  about->setWordWrap(true);
  layout->addWidget(about);

  auto* startBox = new QGroupBox(Tr("ui", "После подключения"), this);
  auto* startLayout = new QVBoxLayout(startBox);
  choices_ = new QButtonGroup(this);
  noStart_ = new QRadioButton(Tr("ui", "Без запуска режима"), startBox);
  choices_->addButton(noStart_, kNoStartId);
  startLayout->addWidget(noStart_);
  // Mode ids run 0, 1 and 2, the TSignalMode values they are cast from, all below kNoStartId.
  for (int mode = 0; mode < static_cast<int>(modes_.size()); ++mode) {
    auto* button =
        new QRadioButton(TrText(SignalModeCaption(static_cast<TSignalMode>(mode))), startBox);
    choices_->addButton(button, mode);
    startLayout->addWidget(button);
    modes_[static_cast<std::size_t>(mode)] = button;
  }
  channel_ = new QComboBox(startBox);
  for (const char* caption : kChannelChoices) channel_->addItem(Tr("ui", caption));
  auto* channelRow = new QFormLayout;
  channelRow->addRow(Tr("ui", "Канал запуска:"), channel_);
  startLayout->addLayout(channelRow);
  layout->addWidget(startBox);

  auto* ok = new QPushButton(Tr("ui", "Сохранить..."), this);
  auto* cancel = new QPushButton(Tr("ui", "Отмена"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  if (initial) {
    ModeButton(initial->mode)->setChecked(true);
    // The combo index is the channel value itself; any channel other than 1 opens on the first
    // row, so a channel of 5 shows index 0.
    channel_->setCurrentIndex(initial->channel == 1 ? 1 : 0);
  } else {
    noStart_->setChecked(true);
  }
  // idToggled also fires for the button that loses its check, but FollowChoice() reads
  // checkedId(), so both calls give the same result.
  connect(choices_, &QButtonGroup::idToggled, this, [this] { FollowChoice(); });
  // Sets the combo's state for the initial choice, which was checked before this connection
  // existed.
  FollowChoice();
}

void CExportSequenceDlg::FollowChoice() {
  // Without a start there is no channel to choose.
  channel_->setEnabled(choices_->checkedId() != kNoStartId);
}

std::optional<TSequenceStart> CExportSequenceDlg::Start() const {
  const int chosen = choices_->checkedId();
  if (chosen == kNoStartId) return std::nullopt;
  // The mode comes straight from the checked id: id 1 gives TSignalMode value 1, paired with the
  // current combo row.
  return TSequenceStart{static_cast<TSignalMode>(chosen), channel_->currentIndex()};
}

}  // namespace riradevir
