#pragma once
// Asks what a register write sequence should start after the board options: nothing, or one
// mode on one channel.

#include <QDialog>
#include <array>
#include <optional>

#include "logic/write_sequence.h"

class QButtonGroup;
class QComboBox;
class QRadioButton;

namespace riradevir {

class CExportSequenceDlg : public QDialog {
  Q_OBJECT

 public:
  // Offers `initial` chosen (no start when empty).
  explicit CExportSequenceDlg(const std::optional<TSequenceStart>& initial = std::nullopt,
                              QWidget* parent = nullptr);

  // The mode and channel chosen; none for "Без запуска режима".
  std::optional<TSequenceStart> Start() const;

  // The choices: "no start" first, then the modes in the order of TSignalMode.
  QRadioButton* NoStartButton() const { return noStart_; }
  QRadioButton* ModeButton(TSignalMode mode) const {
    return modes_[static_cast<std::size_t>(mode)];
  }
  QComboBox* ChannelList() const { return channel_; }

 private:
  void FollowChoice();

  QButtonGroup* choices_ = nullptr;
  QRadioButton* noStart_ = nullptr;
  std::array<QRadioButton*, 3> modes_{};
  QComboBox* channel_ = nullptr;
};

}  // namespace riradevir
