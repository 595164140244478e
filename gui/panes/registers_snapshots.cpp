// The registers pane's snapshots: every register saved as the command-line program's
// `dump --json` writes it, a saved snapshot (or a dump table) compared with the pane's values,
// its differences marked and stepped through, and a snapshot written back to the board.
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <exception>

#include "gui/commands/command_icons.h"
#include "gui/commands/command_ids.h"
#include "gui/panes/registers_property_grid.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/message_box.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "logic/chip_ids.h"
#include "logic/hex_view_policy.h"
#include "logic/register.h"
#include "logic/register_comparison.h"
#include "logic/registers_set.h"

namespace riradevir {

namespace {

const char* const kSnapshotFilter =
    QT_TRANSLATE_NOOP("ui", "Снимки регистров (*.json *.txt);;Все файлы (*)");

// A restore report lists this many registers that kept another value, then "...".
constexpr int kReportedMismatches = 20;

QString WordText(std::uint16_t value) {
  return ToQString(THexViewPolicy::word2str(value));
}

// "T_Offset, канал 2, профиль 9: в снимке 00 77, на плате 00 00"
QString MismatchLine(const TRestoreMismatch& mismatch) {
  const TRegisterDumpRow& row = mismatch.row;
  return Tr("ui", "%1: в снимке %2, на плате %3")
      .arg(TrMessage(RegisterPlaceText(row.name, row.channel, row.profile)),
           WordText(mismatch.wanted), row.value ? WordText(*row.value) : Tr("ui", "без значения"));
}

QString SnapshotValueText(const TSnapshotDifference& difference) {
  if (!difference.listed) return Tr("ui", "в снимке нет этого регистра");
  if (!difference.snapshotValue) return Tr("ui", "в снимке без значения");
  return Tr("ui", "в снимке %1").arg(WordText(*difference.snapshotValue));
}

}  // namespace

void CRegistersPropertyGrid::AddSnapshotTools() {
  QToolBar* bar = ToolBar();
  auto* menu = new QMenu(bar);
  const auto addCommand = [this](QWidget* owner, int id, const QString& caption) {
    QAction* action = new QAction(CommandIcon(id), caption, owner);
    owner->addAction(action);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] {
      if (IsFilled()) Grid()->CommitOpenEditor();
      OnCommand(id);
    });
    return action;
  };
  addCommand(menu, cmd::kSaveRegisterSnapshot, Tr("ui", "Сохранить снимок регистров..."));
  addCommand(menu, cmd::kCompareRegisterSnapshot, Tr("ui", "Сравнить со снимком..."));
  addCommand(menu, cmd::kRestoreRegisterSnapshot, Tr("ui", "Записать снимок в плату..."));
  clearAction_ = addCommand(menu, cmd::kClearRegisterComparison, Tr("ui", "Сбросить сравнение"));

  auto* button = new QToolButton(bar);
  button->setText(Tr("ui", "Снимок"));
  button->setToolTip(
      Tr("ui",
         "Сохранить значения всех регистров, сравнить их со снимком или записать снимок в плату"));
  button->setIcon(CommandIcon(cmd::kSaveRegisterSnapshot));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setMenu(menu);
  button->setObjectName("snapshotButton");
  bar->addWidget(button);

  // The comparison's own strip: one toolbar row has no room for it beside the search box.
  comparisonBar_ = new QToolBar(this);
  comparisonBar_->setObjectName("comparisonBar");
  comparisonBar_->setIconSize(QSize(16, 16));
  comparisonBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  differenceLabel_ = new QLabel(comparisonBar_);
  differenceLabel_->setObjectName("differenceCount");
  differenceLabel_->setContentsMargins(4, 0, 6, 0);
  comparisonBar_->addWidget(differenceLabel_);
  const struct {
    int id;
    const char* caption;
    QKeySequence key;
  } steps[] = {
      {cmd::kPreviousDifference, QT_TRANSLATE_NOOP("ui", "Предыдущее отличие"),
       QKeySequence(Qt::SHIFT | Qt::Key_F8)},
      {cmd::kNextDifference, QT_TRANSLATE_NOOP("ui", "Следующее отличие"),
       QKeySequence(Qt::Key_F8)},
  };
  for (int k = 0; k < 2; ++k) {
    const QString caption = Tr("ui", steps[k].caption);
    QAction* action = addCommand(comparisonBar_, steps[k].id, caption);
    action->setToolTip(
        QString("%1 (%2)").arg(caption, steps[k].key.toString(QKeySequence::NativeText)));
    action->setShortcut(steps[k].key);
    // F8 works wherever the focus is in the pane, not only on the strip.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    stepActions_[k] = action;
  }
  auto* spacer = new QWidget(comparisonBar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  comparisonBar_->addWidget(spacer);
  auto* clear = new QToolButton(comparisonBar_);
  clear->setDefaultAction(clearAction_);
  clear->setToolButtonStyle(Qt::ToolButtonTextOnly);
  comparisonBar_->addWidget(clear);
  AddBelowToolBar(comparisonBar_);
  RefreshComparison();
}

void CRegistersPropertyGrid::LockPane(bool lock) {
  CBasicSinglePane::LockPane(lock);
  if (comparisonBar_) comparisonBar_->setEnabled(!lock);
}

std::optional<int> CRegistersPropertyGrid::DifferenceCount() const {
  if (!snapshot_) return std::nullopt;
  return differences_;
}

QString CRegistersPropertyGrid::DifferenceCountText() const {
  return differenceLabel_ ? differenceLabel_->text() : QString();
}

void CRegistersPropertyGrid::SetSnapshotTips(CPropertyGridItem* row) {
  row->SetToolTipSource([row] {
    QString tip = row->Description();
    const auto addLine = [&tip](const TRegisterRow* member, const QString& name) {
      if (const auto& difference = member->Record().difference)
        tip += "\n" + name + SnapshotValueText(*difference);
    };
    if (const auto* single = dynamic_cast<const TRegisterRow*>(row)) {
      addLine(single, Tr("ui", "Отличается от снимка: "));
    } else if (const auto* group = dynamic_cast<const TRegisterGroupRow*>(row)) {
      for (const TRegisterRow* member : group->Members())
        addLine(member, Tr("ui", "%1 отличается от снимка: ").arg(member->Caption()));
    }
    return tip;
  });
}

void CRegistersPropertyGrid::SaveSnapshot() {
  const QString path = AskFileName(
      {this, true, Tr("ui", "Сохранить снимок регистров"), Tr("ui", kSnapshotFilter), "json"});
  if (path.isEmpty()) return;
  // Every register as the board holds it now, and the pane showing what was saved.
  if (!UpdateAll()) return;
  RunGuarded(Grid(),
             [&] { SaveRegisterDumpJson(path.toStdString(), StoredRegisterValues(registers_)); });
}

void CRegistersPropertyGrid::CompareWithSnapshot() {
  const QString path = AskFileName(
      {this, false, Tr("ui", "Сравнить со снимком"), Tr("ui", kSnapshotFilter), "json"});
  if (path.isEmpty()) return;
  // A file that is not a snapshot leaves the comparison there was as it was.
  RunGuarded(Grid(), [&] {
    snapshot_ = ReadRegisterDumpFile(path.toStdString());
    snapshotName_ = QFileInfo(path).fileName();
  });
  RefreshComparison();
  Grid()->Refresh();
  if (const TRegisterRecord* first = NextDifference(records_, nullptr, true)) ShowRecordRow(*first);
}

void CRegistersPropertyGrid::RestoreSnapshot() {
  const QString path = AskFileName(
      {this, false, Tr("ui", "Записать снимок в плату"), Tr("ui", kSnapshotFilter), "json"});
  if (path.isEmpty()) return;
  // The whole file is read and checked against the chip map before the board hears of it.
  std::optional<TRegisterSnapshot> snapshot;
  TRestorePlan plan;
  const bool planned = RunGuarded(Grid(), [&] {
    snapshot = ReadRegisterDumpFile(path.toStdString());
    try {
      plan = PlanRestore(*snapshot);
    } catch (const TRegisterDumpError& error) {
      throw TRegisterDumpError(
          {"%1\n%2", false, {error.Message(), TMessageText::Literal(path.toStdString())}});
    }
  });
  if (!planned) return;

  // What the restore changes is highlighted, as after a full update.
  for (TRegisterRecord& record : records_) record.referenceValue = record.currentValue;
  int done = 0;
  int total = 0;
  const auto step = [&](int stepDone, int stepTotal) {
    done = stepDone;
    total = stepTotal;
    if (progress_) progress_(TWork::kRestoring, done, total, false);
  };
  TRestoreReport report;
  std::exception_ptr failure;
  {
    CWaitCursor wait;
    try {
      report = RestoreRegisters(registers_, plan, step);
      // The registers the chip sets itself (the copies of SEL_REG, the active profile) follow
      // what was written; they are read so that the comparison shows the board as it is.
      std::vector<TRegisterRecord*> readOnly;
      for (TRegisterRecord& record : records_) {
        const auto reg = registers_.Get(record.id, record.channel, record.profile);
        if (reg && reg->GetAccess() == AccessRead) readOnly.push_back(&record);
      }
      const int restoreTotal = total;
      for (TRegisterRecord* record : readOnly) {
        ReadRecord(*record);
        step(done + 1, restoreTotal + static_cast<int>(readOnly.size()));
      }
    } catch (const std::exception&) {
      failure = std::current_exception();
    }
    if (progress_) progress_(TWork::kRestoring, done, total, true);
  }
  // Whatever was written or read, also before a failure, is in the stored values.
  ShowCachedValues();
  if (!failure) {
    snapshot_ = std::move(snapshot);
    snapshotName_ = QFileInfo(path).fileName();
    RefreshComparison();
    Grid()->Refresh();
    if (const TRegisterRecord* first = NextDifference(records_, nullptr, true))
      ShowRecordRow(*first);
  }
  emit CachedValuesChanged();
  // The cursor is back to normal before a box asks for the user's attention.
  if (failure) {
    RunGuarded(Grid(), [&] { std::rethrow_exception(failure); });
    return;
  }
  Grid()->setFocus();
  ShowRestoreReport(report);
}

void CRegistersPropertyGrid::ShowRestoreReport(const TRestoreReport& report) {
  const QString caption = Tr("ui", "Записать снимок в плату");
  if (report.mismatches.empty()) {
    ShowMessage({this, QMessageBox::Information, caption, TrMessage(RestoreSummary(report))});
    return;
  }
  QStringList lines{TrMessage(RestoreFailure(report)), QString()};
  const int listed = std::min<int>(kReportedMismatches, static_cast<int>(report.mismatches.size()));
  for (int k = 0; k < listed; ++k)
    lines << MismatchLine(report.mismatches[static_cast<std::size_t>(k)]);
  if (listed < static_cast<int>(report.mismatches.size())) lines << "...";
  lines << QString() << TrMessage(RestoreSummary(report));
  ShowMessage({this, QMessageBox::Warning, caption, lines.join('\n')});
}

void CRegistersPropertyGrid::ClearComparison() {
  snapshot_.reset();
  RefreshComparison();
  Grid()->Refresh();
}

void CRegistersPropertyGrid::RefreshComparison() {
  if (snapshot_) {
    differences_ = MarkDifferences(records_, *snapshot_);
  } else if (differences_ != 0) {
    ClearDifferences(records_);
    differences_ = 0;
  }
  if (!comparisonBar_) return;
  differenceLabel_->setText(
      !snapshot_ ? QString()
      : differences_ == 0
          ? Tr("ui", "Отличий от снимка %1 нет").arg(snapshotName_)
          : Tr("ui", "Отличий от снимка %1: %2").arg(snapshotName_).arg(differences_));
  comparisonBar_->setVisible(snapshot_.has_value());
  clearAction_->setEnabled(snapshot_.has_value());
  for (QAction* step : stepActions_) step->setEnabled(differences_ > 0);
}

void CRegistersPropertyGrid::StepToDifference(bool forward) {
  if (!snapshot_) return;
  const TRegisterRecord* from = nullptr;
  if (auto* row = dynamic_cast<TRegisterRow*>(Grid()->SelectedItem())) {
    from = &row->Record();
  } else if (auto* group = dynamic_cast<TRegisterGroupRow*>(Grid()->SelectedItem())) {
    // From a group row: past its last member going forward, before its first going back.
    const auto& members = group->Members();  // most significant first
    if (!members.empty()) from = &(forward ? members.front() : members.back())->Record();
  }
  if (const TRegisterRecord* next = NextDifference(records_, from, forward)) ShowRecordRow(*next);
}

TRegisterRow* CRegistersPropertyGrid::RowOf(const TRegisterRecord& record) {
  std::vector<CPropertyGridItem*> pending = Grid()->TopLevelItems();
  while (!pending.empty()) {
    CPropertyGridItem* item = pending.back();
    pending.pop_back();
    if (auto* row = dynamic_cast<TRegisterRow*>(item); row && &row->Record() == &record) return row;
    for (CPropertyGridItem* child : item->Children()) pending.push_back(child);
  }
  return nullptr;
}

void CRegistersPropertyGrid::ShowRecordRow(const TRegisterRecord& record) {
  const bool profileRecord = record.profile >= 0 && record.profile < kProfileCount;
  if (profileRecord && (record.channel == 0 || record.channel == 1)) {
    CPropertyGridItemEnum* selector = selectors_[record.channel];
    const QString choice = QString::number(record.profile);
    if (selector && selector->Value() != choice) {
      selector->SetValue(choice);
      OnProfileChosen(selector);
    }
  }
  TRegisterRow* row = RowOf(record);
  if (!row) return;
  for (CPropertyGridItem* parent = row->Parent(); parent; parent = parent->Parent())
    parent->Expand();
  // A search that hides the row would select something the user cannot see.
  if (Grid()->IsFiltered() && !Grid()->IsRowShown(row) && SearchBox()) SearchBox()->clear();
  Grid()->Select(row);
}

}  // namespace riradevir
