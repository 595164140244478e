/*
 * Edits and runs one channel's signal modes. Three grid pages (harmonic, modulation, LFM) sit
 * under a shared mode toolbar; the profile toolbar appears only for modulation. Create builds the
 * harmonic page, and GridOf builds the other two on first request. Every row is bound to a field
 * of setup_, and each page's notify handler rebinds profile rows, applies rules and emits
 * setupChanged. Toolbar commands first commit open editors, then reach the board through
 * RunGuarded and TIOWrapper. Configuration, ApplyConfiguration, Store and Load move setup_ to and
 * from channel blocks.
 */
#include "gui/panes/modes_pane.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/items/item_amplitude.h"
#include "gui/items/item_factories.h"
#include "gui/items/item_quantities.h"
#include "gui/items/produced_value_tip.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/grid_item_number.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "logic/io_wrapper.h"
#include "logic/mode_start.h"
#include "logic/value_rules.h"

namespace riradevir {
namespace {

QString ProfileCaption() {
  return Tr("ui", "Профиль");
}
QString FrequencyCaption() {
  return Tr("ui", "Частота, MHz");
}
QString PhaseCaption() {
  return Tr("ui", "Начальная фаза, deg");
}
QString AmplitudeCaption() {
  return Tr("ui", "Амплитуда, {%, dB}");
}
QString DurationCaption() {
  return Tr("ui", "Длительность, us");
}
// Nine decimals of MHz reach down to the millihertz.
const QString kFrequencyFormat = "%.9f";
// Power of ten passed to AddTimeIntItem for duration rows, matching the "us" in their caption.
constexpr int kMicroseconds = -6;

// The value rows under a profile row, in this order.
enum TProfileChild { kFrequencyChild, kPhaseChild, kAmplitudeChild, kDurationChild };

// The modulation microcontroller counts whole multiples of three microseconds; the row's rule
// has refused anything under one step, and the row shows what the board will count.
void ApplyDurationRule(CItemDimension* row) {
  // The value is truncated to a whole number, then rounded down to a multiple of the step. With a
  // step of 3, 10.7 becomes 10 and then 9. A non-finite value is left alone, and a value already
  // on a multiple is not written back.
  const double whole = std::trunc(row->GetDouble());
  if (std::isfinite(whole) && std::fmod(whole, kProfileDurationStepUs) != 0.0)
    row->SetDouble(whole - std::fmod(whole, kProfileDurationStepUs));
}

// An integer row whose typed number must keep `rule`.
void SetWholeRule(CPropertyGridItem* row, TValueRule rule) {
  // A text that does not read as a whole number is not checked here; one that does is checked
  // against the rule as a double.
  row->SetEditCheck([rule = std::move(rule)](const QString& text) {
    bool read = false;
    const qlonglong number = text.trimmed().toLongLong(&read);
    if (read) CheckValue(rule, static_cast<double>(number));
  });
  // The rule never changes for these rows, so its range text is built once and kept.
  row->SetToolTipSource([tip = RangeTip(rule)] { return tip; });
}

// A row's tooltip: what the board produces of its value, and the range of its rule.
void SetRuledTip(CItemDimension* row, TTipQuantity quantity,
                 std::function<TProducedValue(double)> produce) {
  // The bound variable and the rule are read each time the tip is asked for. The tip therefore
  // follows the current value, a rebinding, and a clock frequency that changed since the row was
  // made.
  row->SetToolTipSource([row, quantity, produce = std::move(produce)] {
    const double value = *row->BoundVariable();
    return RuledTip(quantity, row->Rule()(), value, [&] { return produce(value); });
  });
}

void AddAmplitudeRow(CPropertyGridItem* parent, double* var) {
  CItemAmplitude* row = AddAmplitudeItem(parent, AmplitudeCaption(), var, {});
  row->SetRule(AmplitudeRule);
  // The amplitude tip shows only the rule's range, with no produced value.
  row->SetToolTipSource([] { return RangeTip(AmplitudeRule()); });
}

std::unique_ptr<CPropertyGridItemEnum> MakeProfileChoice(std::int32_t number) {
  auto row = std::make_unique<CPropertyGridItemEnum>(ProfileCaption(), number);
  // One choice per profile, from 0 to kProfileCount - 1, each labelled with its number.
  for (std::int32_t i = 0; i < kProfileCount; ++i) row->AddChoice(QString::number(i), i);
  return row;
}

CPropertyGridItemBool* AddOnOffItem(CPropertyGridItem* parent, const QString& caption,
                                    std::int32_t* var) {
  auto row = std::make_unique<CPropertyGridItemBool>(caption, var);
  row->SetTrueFalseText(Tr("ui", "Включено"), Tr("ui", "Отключено"));
  return parent->AddChildItem(std::move(row));
}

// The record keeps these bounds in 32-bit unsigned slots that the page edits as integers of
// the same width.
CPropertyGridItemNumber* AddSlotItem(CPropertyGridItem* parent, const QString& caption,
                                     std::uint32_t* slot) {
  return parent->AddChildItem(
      std::make_unique<CPropertyGridItemNumber>(caption, 0, reinterpret_cast<std::int32_t*>(slot)));
}

}  // namespace

// The wrapper is held by reference and must outlive the pane.
CModesPane::CModesPane(int channel, TIOWrapper& wrapper) : channel_(channel), wrapper_(wrapper) {}

CModesPane::~CModesPane() {
  // Taking the children down moves the focus among them; their signals must not reach the
  // pane half destroyed.
  for (CPropertyGrid* grid : grids_) {
    if (grid) grid->disconnect(this);
  }
  if (modeCombo_) modeCombo_->disconnect(this);
}

void CModesPane::Create(QWidget* parent) {
  setParent(parent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The main toolbar is added to the layout first, the profile toolbar second, and the grids after
  // them, so the grids always sit below both toolbars.
  mainToolBar_ = new QToolBar(this);
  mainToolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  mainToolBar_->setIconSize(QSize(16, 16));
  auto* modeLabel = new QLabel(Tr("ui", "Режим"), mainToolBar_);
  // The gap before the combo box is the label's margin, not part of its text.
  modeLabel->setContentsMargins(0, 0, 4, 0);
  mainToolBar_->addWidget(modeLabel);
  modeCombo_ = new QComboBox(mainToolBar_);
  for (const char* name : kSignalModeCaptions) modeCombo_->addItem(TrText(name));
  modeCombo_->setFixedWidth(200);
  mainToolBar_->addWidget(modeCombo_);
  startAction_ = mainToolBar_->addAction(CommandIcon(cmd::kStart), Tr("ui", "Пуск"));
  stopAction_ = mainToolBar_->addAction(CommandIcon(cmd::kStop), Tr("ui", "Стоп"));
  layout->addWidget(mainToolBar_);

  profileToolBar_ = new QToolBar(this);
  profileToolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  profileToolBar_->setIconSize(QSize(16, 16));
  addAction_ =
      profileToolBar_->addAction(CommandIcon(cmd::kAddProfile), Tr("ui", "Добавить профиль"));
  removeAction_ =
      profileToolBar_->addAction(CommandIcon(cmd::kRemoveProfile), Tr("ui", "Удалить профиль"));
  layout->addWidget(profileToolBar_);

  // The harmonic grid is stored before GridOf is called, so GridOf finds it built. Its presence is
  // also what allows the other pages to be built on demand.
  grids_[static_cast<std::size_t>(TMode::kHarmonic)] = CreateGrid();
  GridOf(TMode::kHarmonic)->SetNotifyHandler([this](int code, CPropertyGridItem* item) {
    return OnHarmonicNotify(code, item);
  });
  FillHarmonicPage();

  // A toolbar button takes no focus: what is typed in an open editor is committed first, so
  // that the command works on what the user sees.
  const std::pair<QAction*, void (CModesPane::*)()> commands[] = {
      {startAction_, &CModesPane::Start},
      {stopAction_, &CModesPane::Stop},
      {addAction_, &CModesPane::AddProfile},
      {removeAction_, &CModesPane::RemoveSelectedProfile}};
  for (const auto& [action, command] : commands) {
    // A structured binding cannot be captured directly, so command is copied into the lambda.
    connect(action, &QAction::triggered, this, [this, command = command] {
      // The flag is cleared here and set by the refusal handler if committing an editor fails, so
      // only this command's own commit counts.
      editRefused_ = false;
      CommitOpenEditors();
      if (editRefused_) return;  // the user was told; nothing is sent with the kept value
      (this->*command)();
    });
  }
  // The index is cast to TMode, so the captions must be listed in the enum's order.
  connect(modeCombo_, &QComboBox::currentIndexChanged, this,
          [this](int index) { SwitchMode(static_cast<TMode>(index)); });

  // mode_ is set before the first SwitchMode, which hides the page of the current mode before
  // switching.
  mode_ = TMode::kHarmonic;
  SwitchMode(TMode::kHarmonic);
  // At start nothing runs: Start is enabled and Stop is disabled.
  SetButtons(false);
}

CPropertyGrid* CModesPane::CreateGrid() {
  auto* grid = new CPropertyGrid(this);
  grid->SetTabMovesSelection(true);
  grid->ShowDescription(false);
  grid->SetCaptionWidthRatio(0.6);
  // Every page starts hidden; SwitchMode shows the page of the current mode.
  grid->hide();
  // A value a row's rule refuses: the rule's message, and the focus back in the grid.
  grid->SetRefusalHandler([this, grid](CPropertyGridItem*, const std::exception& why) {
    editRefused_ = true;
    ShowError(why);
    grid->setFocus(Qt::OtherFocusReason);
  });
  // This assumes the QVBoxLayout from Create, so pages can only be made after Create has run.
  static_cast<QVBoxLayout*>(layout())->addWidget(grid, 1);
  return grid;
}

CPropertyGrid* CModesPane::GridOf(TMode mode) {
  // Pages are built on demand only after Create has built the harmonic page; before that, the
  // result is whatever BuiltGrid holds.
  if (!BuiltGrid(mode) && BuiltGrid(TMode::kHarmonic)) {
    if (mode == TMode::kModulation) BuildModulationPage();
    if (mode == TMode::kLfm) BuildLfmPage();
  }
  return BuiltGrid(mode);
}

void CModesPane::BuildModulationPage() {
  CPropertyGrid* grid = CreateGrid();
  grids_[static_cast<std::size_t>(TMode::kModulation)] = grid;
  grid->SetNotifyHandler(
      [this](int code, CPropertyGridItem* item) { return OnModulationNotify(code, item); });
  modulationCategory_ = grid->AddCategory(TrText(SignalModeCaption(TMode::kModulation)));
  modulationCategory_->Expand();
  // One profile row is added per entry already in setup_, so a configuration applied earlier
  // appears when the page is built.
  for (std::size_t i = 0; i < setup_.modulationRows.size(); ++i) AddModulationRow(i);
  BindModulationRows();
  // A lock set before this page existed is copied onto it now.
  grid->SetListedReadOnly(locked_);
  grid->setEnabled(!locked_);
  // Selection changes drive the remove button, which needs a profile row selected.
  connect(grid, &CPropertyGrid::selectionChanged, this, [this] { UpdateRemoveButton(); });
}

void CModesPane::BuildLfmPage() {
  CPropertyGrid* grid = CreateGrid();
  grids_[static_cast<std::size_t>(TMode::kLfm)] = grid;
  grid->SetNotifyHandler(
      [this](int code, CPropertyGridItem* item) { return OnLfmNotify(code, item); });
  FillLfmPage();
  grid->SetListedReadOnly(locked_);
  grid->setEnabled(!locked_);
  // Runs after the page's lock is applied, so the correction bounds end up read-only when the pane
  // is locked or correction is off.
  ApplyCorrectionRule();
}

void CModesPane::AddProfileValueRows(CPropertyGridItem* parent, int number, bool withDuration) {
  // number must fall within setup_.profiles; the profile choice only offers 0 to kProfileCount -
  // 1.
  TSignalProfile& profile = setup_.profiles[static_cast<std::size_t>(number)];
  const TIOWrapper* wrapper = &wrapper_;
  CItemFrequency* frequency = AddFrequencyItem(parent, FrequencyCaption(), &profile.frequency, {});
  frequency->SetFormat(kFrequencyFormat);
  // The rule is built on each use from the clock frequency at that moment, so a clock change also
  // changes the accepted range.
  frequency->SetRule([wrapper] { return FrequencyRule(wrapper->GetClockFreq()); });
  SetRuledTip(frequency, TTipQuantity::kFrequency,
              [wrapper](double f) { return ProducedFrequency(f, wrapper->GetClockFreq()); });
  CItemPhase* phase = AddPhaseItem(parent, PhaseCaption(), &profile.phase, {});
  // Phase has no rule, so its tip shows only the produced phase.
  phase->SetToolTipSource([phase] {
    return ProducedTip(TTipQuantity::kPhase,
                       [&] { return ProducedPhase(*phase->BoundVariable()); });
  });
  AddAmplitudeRow(parent, &profile.amplitude);
  // Harmonic profile rows stop here and have only three value rows.
  if (!withDuration) return;
  CItemTimeInt* duration =
      AddTimeIntItem(parent, DurationCaption(), &setup_.durations[static_cast<std::size_t>(number)],
                     {}, kMicroseconds);
  duration->SetRule(ProfileDurationRule);
  SetRuledTip(duration, TTipQuantity::kDuration, ProducedProfileDuration);
}

// Rows are found by position in the order AddProfileValueRows adds them: frequency, phase,
// amplitude, duration. The existing rows are kept and only pointed at the chosen profile's fields.
void CModesPane::RebindProfileValueRows(CPropertyGridItem* parent, int number) {
  const auto index = static_cast<std::size_t>(number);
  TSignalProfile& profile = setup_.profiles[index];
  auto rebind = [parent](int child, double* var) {
    // A child that is not a dimension row is skipped.
    if (auto* row = dynamic_cast<CItemDimension*>(parent->Child(child))) row->Rebind(var);
  };
  rebind(kFrequencyChild, &profile.frequency);
  rebind(kPhaseChild, &profile.phase);
  rebind(kAmplitudeChild, &profile.amplitude);
  rebind(kDurationChild, &setup_.durations[index]);
}

void CModesPane::FillHarmonicPage() {
  CPropertyGridItem* category =
      GridOf(TMode::kHarmonic)->AddCategory(TrText(SignalModeCaption(TMode::kHarmonic)));
  category->Expand();
  auto choice = MakeProfileChoice(setup_.harmonicProfile);
  // Binding the choice to harmonicProfile lets a new choice be written there, and OnHarmonicNotify
  // then rebinds the value rows.
  choice->BindToNumber(&setup_.harmonicProfile);
  harmonicProfileRow_ = category->AddChildItem(std::move(choice));
  AddProfileValueRows(harmonicProfileRow_, setup_.harmonicProfile, false);
  harmonicProfileRow_->Expand();
}

void CModesPane::FillLfmPage() {
  TLfmTask& lfm = setup_.lfm;
  const TIOWrapper* wrapper = &wrapper_;
  CPropertyGridItem* category =
      GridOf(TMode::kLfm)->AddCategory(TrText(SignalModeCaption(TMode::kLfm)));
  category->Expand();
  // Four stage rows group the settings; their children differ by stage.
  std::array<CPropertyGridItem*, 4> stages{};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    stages[i] = category->AddChildItem(
        std::make_unique<CPropertyGridPlainItem>(Tr("ui", "Стадия %1").arg(i + 1)));
  }

  auto frequency = [&](CPropertyGridItem* parent, const QString& caption, double* var) {
    CItemFrequency* row = AddFrequencyItem(parent, caption, var, {});
    row->SetFormat(kFrequencyFormat);
    return row;
  };
  auto startFrequency = [&](CPropertyGridItem* parent, double* var) {
    CItemFrequency* row = frequency(parent, Tr("ui", "Начальная частота, MHz"), var);
    row->SetRule([wrapper] { return ChirpStartFrequencyRule(wrapper->GetClockFreq()); });
    SetRuledTip(row, TTipQuantity::kFrequency,
                [wrapper](double f) { return ProducedFrequency(f, wrapper->GetClockFreq()); });
  };
  // What a stage sweeps depends on its length as well.
  auto deviation = [&](CPropertyGridItem* parent, double* var, std::size_t stage) {
    CItemFrequency* row = frequency(parent, Tr("ui", "Девиация, MHz"), var);
    row->SetRule([wrapper] { return DeviationRule(wrapper->GetClockFreq()); });
    // The produced deviation depends on the stage's current length, so setup_ is read at tip time
    // rather than captured.
    SetRuledTip(row, TTipQuantity::kFrequency, [this, stage](double deviation) {
      return ProducedDeviation(deviation, setup_.lfm.stageDuration[stage], wrapper_.GetClockFreq());
    });
  };
  auto duration = [&](CPropertyGridItem* parent, std::size_t stage) {
    CItemTimeInt* row =
        AddTimeIntItem(parent, DurationCaption(), &lfm.stageDuration[stage], {}, kMicroseconds);
    row->SetRule([wrapper] { return StageDurationRule(wrapper->GetClockFreq()); });
    SetRuledTip(row, TTipQuantity::kDuration, [wrapper](double us) {
      return ProducedStageDuration(us, wrapper->GetClockFreq());
    });
  };
  // A stage's amplitude and phase are those of the profile it plays.
  auto stageProfile = [&](std::size_t stage) -> TSignalProfile& {
    // kLfmSlotProfiles names the profile each stage plays. Amplitude and phase rows edit that
    // profile's fields, the same fields the profile pages show.
    return setup_.profiles[static_cast<std::size_t>(kLfmSlotProfiles[stage])];
  };
  auto amplitude = [&](CPropertyGridItem* parent, std::size_t stage) {
    AddAmplitudeRow(parent, &stageProfile(stage).amplitude);
  };
  auto phase = [&](CPropertyGridItem* parent, std::size_t stage) {
    CItemPhase* row = AddPhaseItem(parent, PhaseCaption(), &stageProfile(stage).phase, {});
    row->SetToolTipSource([row] {
      return ProducedTip(TTipQuantity::kPhase,
                         [&] { return ProducedPhase(*row->BoundVariable()); });
    });
  };

  // Stages 1 and 3 sweep from a start frequency and can reset the phase; stages 2 and 4 set zero
  // phase steps and can turn the signal off.
  startFrequency(stages[0], &lfm.startFreq1);
  deviation(stages[0], &lfm.deviation1, 0);
  duration(stages[0], 0);
  amplitude(stages[0], 0);
  AddOnOffItem(stages[0], Tr("ui", "Установка начальной фазы"), &lfm.phaseReset1);
  phase(stages[0], 0);

  duration(stages[1], 1);
  phase(stages[1], 1);
  amplitude(stages[1], 1);
  AddOnOffItem(stages[1], Tr("ui", "Нулевое приращение фазы"), &lfm.zeroStep2);
  AddOnOffItem(stages[1], Tr("ui", "Сигнал"), &lfm.signalOn2);

  startFrequency(stages[2], &lfm.startFreq2);
  deviation(stages[2], &lfm.deviation2, 2);
  duration(stages[2], 2);
  amplitude(stages[2], 2);
  AddOnOffItem(stages[2], Tr("ui", "Установка начальной фазы"), &lfm.phaseReset3);
  phase(stages[2], 2);

  duration(stages[3], 3);
  phase(stages[3], 3);
  amplitude(stages[3], 3);
  AddOnOffItem(stages[3], Tr("ui", "Нулевое приращение фазы"), &lfm.zeroStep4);
  AddOnOffItem(stages[3], Tr("ui", "Сигнал"), &lfm.signalOn4);

  AddOnOffItem(category, Tr("ui", "Циклическое повторение"), &lfm.autoRepeat);
  AddOnOffItem(category, Tr("ui", "Преобразование фаза/амплитуда"), &lfm.paBypass);
  // The on/off row is kept so that ApplyCorrectionRule and OnLfmNotify can find its two bound
  // rows, which are added as its children.
  correctionRow_ =
      AddOnOffItem(category, Tr("ui", "Кусочно-линейная коррекция"), &lfm.correctionOn);
  SetWholeRule(
      AddSlotItem(correctionRow_, Tr("ui", "Масштаб диапазона коррекции"), &lfm.correctionScale),
      CorrectionScaleRule());
  SetWholeRule(AddSlotItem(correctionRow_, Tr("ui", "Нижняя граница диапазона коррекции"),
                           &lfm.correctionMinFreq),
               CorrectionMinFreqRule());

  for (CPropertyGridItem* stage : stages) stage->Expand();
  ApplyCorrectionRule();
}

void CModesPane::ApplyCorrectionRule() {
  if (!correctionRow_) return;
  // The bounds can be edited only when the pane is unlocked and correction is on.
  const bool on = setup_.lfm.correctionOn != 0;
  // A locked pane keeps the bounds read-only; the rule takes over when it is unlocked.
  for (CPropertyGridItem* bound : correctionRow_->Children()) bound->SetReadOnly(locked_ || !on);
  // The row expands when correction is turned on but is not collapsed when it is turned off.
  if (on) correctionRow_->Expand();
}

void CModesPane::AddModulationRow(std::size_t index) {
  const std::int32_t number = setup_.modulationRows[index];
  // The choice starts on the stored profile number and gets that profile's value rows.
  CPropertyGridItemEnum* row = modulationCategory_->AddChildItem(MakeProfileChoice(number));
  AddProfileValueRows(row, number, true);
  row->Expand();
}

void CModesPane::BindModulationRows() {
  // Binding is done afresh after every insert or removal, because push_back may reallocate
  // modulationRows and erase shifts later entries, leaving earlier pointers stale.
  const std::vector<CPropertyGridItem*> rows = modulationCategory_->Children();
  for (std::size_t i = 0; i < rows.size() && i < setup_.modulationRows.size(); ++i) {
    // Rows are added in the order of modulationRows, so row i edits entry i.
    static_cast<CPropertyGridItemEnum*>(rows[i])->BindToNumber(&setup_.modulationRows[i]);
  }
}

QAction* CModesPane::Action(int id) const {
  switch (id) {
    case cmd::kStart:
      return startAction_;
    case cmd::kStop:
      return stopAction_;
    case cmd::kAddProfile:
      return addAction_;
    case cmd::kRemoveProfile:
      return removeAction_;
    default:
      return nullptr;
  }
}

bool CModesPane::OnCommand(int id) {
  QAction* action = Action(id);
  if (!action) return false;
  // Triggering the action gives commands from the frame the same path as a toolbar click: commit
  // first, abort on refusal.
  action->trigger();
  return true;
}

void CModesPane::CommitOpenEditors() {
  for (CPropertyGrid* grid : grids_) {
    if (grid) grid->CommitOpenEditor();
  }
}

void CModesPane::SwitchMode(TMode mode) {
  // The old page is hidden before mode_ changes. Grid() after the change may build the new page.
  Grid()->hide();
  mode_ = mode;
  Grid()->show();
  // The refresh shows values changed on another page, such as a profile shared with the LFM
  // stages.
  Grid()->Refresh();
  profileToolBar_->setVisible(mode == TMode::kModulation);
  stopAction_->setVisible(mode != TMode::kHarmonic);
  UpdateRemoveButton();
  emit setupChanged();
}

void CModesPane::Start() {
  // The running flag, buttons and combo change only when StartChannelMode returns.
  RunGuarded(Grid(), TrText(kModeWithoutBoardText), [&] {
    StartChannelMode(wrapper_, mode_, setup_, channel_);
    // The harmonic mode has nothing to stop: the pane stays idle.
    if (mode_ == TMode::kHarmonic) return;
    (mode_ == TMode::kModulation ? modulationRunning_ : lfmRunning_) = true;
    SetButtons(true);
    // The mode cannot be changed while a modulation or LFM run is active.
    modeCombo_->setEnabled(false);
  });
}

void CModesPane::Stop() {
  RunGuarded(Grid(), TrText(kModeWithoutBoardText), [&] {
    // A stop is sent only for the mode that is marked running; otherwise only the buttons are
    // reset.
    if (mode_ == TMode::kModulation && modulationRunning_) {
      wrapper_.StopModulation(channel_);
      modulationRunning_ = false;
    } else if (mode_ == TMode::kLfm && lfmRunning_) {
      wrapper_.StopLfm(channel_);
      lfmRunning_ = false;
    }
    // In the harmonic mode, Start never disabled the combo.
    if (mode_ != TMode::kHarmonic) modeCombo_->setEnabled(true);
    SetButtons(false);
  });
}

void CModesPane::OnStopMessage() {
  Stop();
}

void CModesPane::MarkStopped() {
  // Clears both running flags without sending anything to the board.
  modulationRunning_ = false;
  lfmRunning_ = false;
  SetButtons(false);
  modeCombo_->setEnabled(!locked_ && mode_ != TMode::kHarmonic);
}

void CModesPane::SetButtons(bool running) {
  startAction_->setEnabled(!running);
  stopAction_->setEnabled(running);
}

void CModesPane::AddProfile() {
  // Built before the record grows: a page built afterwards would show the new row already.
  CPropertyGrid* grid = GridOf(TMode::kModulation);
  // A new modulation row starts on profile 0.
  setup_.modulationRows.push_back(0);
  AddModulationRow(setup_.modulationRows.size() - 1);
  BindModulationRows();
  grid->Refresh();
  UpdateRemoveButton();
  emit setupChanged();
}

void CModesPane::RemoveSelectedProfile() {
  CPropertyGrid* grid = GridOf(TMode::kModulation);
  CPropertyGridItem* selected = grid->SelectedItem();
  // Only a profile row itself can be removed; a value row under it is ignored.
  if (!selected || selected->Parent() != modulationCategory_) return;
  // The row's position matches its entry in modulationRows, so both are removed at the same index.
  const int index = selected->IndexInParent();
  setup_.modulationRows.erase(setup_.modulationRows.begin() + index);
  selected->Remove();
  // The rows after the removed one are repointed at their shifted entries.
  BindModulationRows();
  // The view would move the selection to a neighbour; only a row in the same place takes it.
  grid->Select(modulationCategory_->Child(index));
  UpdateRemoveButton();
  emit setupChanged();
}

void CModesPane::UpdateRemoveButton() {
  // BuiltGrid is used instead of GridOf, so updating the button never builds the page.
  const CPropertyGrid* grid = BuiltGrid(TMode::kModulation);
  const CPropertyGridItem* selected = grid ? grid->SelectedItem() : nullptr;
  removeAction_->setEnabled(selected && selected->Parent() == modulationCategory_);
}

void CModesPane::LockPane(bool lock) {
  // The lock is remembered so that pages built later copy it.
  locked_ = lock;
  for (CPropertyGrid* grid : grids_) {
    if (!grid) continue;
    grid->SetListedReadOnly(lock);
    grid->setEnabled(!lock);
  }
  ApplyCorrectionRule();
  // While a mode runs, the combo stays disabled even after an unlock.
  modeCombo_->setEnabled(!lock && !IsRunning());
  mainToolBar_->setEnabled(!lock);
  profileToolBar_->setEnabled(!lock);
}

int CModesPane::OnHarmonicNotify(int code, CPropertyGridItem* item) {
  if (code != CPropertyGrid::kValueChangedCode) return 0;
  if (item == harmonicProfileRow_) {
    // Choosing another profile points the value rows at that profile's fields.
    RebindProfileValueRows(harmonicProfileRow_, setup_.harmonicProfile);
  }
  emit setupChanged();
  return 0;
}

int CModesPane::OnModulationNotify(int code, CPropertyGridItem* item) {
  if (code != CPropertyGrid::kValueChangedCode) return 0;
  // A changed profile choice rebinds that row's value rows. A duration row, recognised by its
  // caption, is rounded to whole steps.
  if (item->Parent() == modulationCategory_) {
    RebindProfileValueRows(item, static_cast<CPropertyGridItemEnum*>(item)->GetEnum());
  } else if (item->Caption() == DurationCaption()) {
    ApplyDurationRule(static_cast<CItemDimension*>(item));
  }
  // Other rows of the same profile show the new value.
  GridOf(TMode::kModulation)->Refresh();
  emit setupChanged();
  return 0;
}

int CModesPane::OnLfmNotify(int code, CPropertyGridItem* item) {
  if (code != CPropertyGrid::kValueChangedCode) return 0;
  if (item == correctionRow_) ApplyCorrectionRule();
  emit setupChanged();
  return 0;
}

TChannelConfiguration CModesPane::Configuration() const {
  return ToConfiguration(setup_);
}

void CModesPane::ApplyConfiguration(const TChannelConfiguration& block) {
  // The namespace qualifier calls the free function that copies the block into setup_, not this
  // member.
  riradevir::ApplyConfiguration(block, setup_);
  // Before Create there are no rows to update.
  if (!harmonicProfileRow_) return;
  harmonicProfileRow_->SetEnum(setup_.harmonicProfile);
  RebindProfileValueRows(harmonicProfileRow_, setup_.harmonicProfile);
  if (modulationCategory_) {
    // The modulation rows are rebuilt because their count may change; a page not built yet will be
    // built from setup_ when first needed.
    modulationCategory_->RemoveChildren();
    for (std::size_t i = 0; i < setup_.modulationRows.size(); ++i) AddModulationRow(i);
    BindModulationRows();
  }
  ApplyCorrectionRule();
  // Every built page is refreshed, since the whole of setup_ may have changed.
  for (CPropertyGrid* grid : grids_) {
    if (grid) grid->Refresh();
  }
  UpdateRemoveButton();
  emit setupChanged();
}

void CModesPane::Store(TArchiveWriter& out) const {
  // The stored block is the one Configuration builds from setup_.
  WriteChannelBlock(out, Configuration());
}

void CModesPane::Load(TArchiveReader& in) {
  // Loading goes through ApplyConfiguration, so the pages and setupChanged follow as for any
  // applied block.
  ApplyConfiguration(ReadChannelBlock(in));
}

}  // namespace riradevir
