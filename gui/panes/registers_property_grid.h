#pragma once
// The registers pane: every register copy of the chip in hexadecimal, grouped into the
// chip-wide registers and the two channels, three-word quantities under one group row, the
// per-profile registers of a channel under a profile selector. An edited value goes to the
// board at once and is read back; a full update highlights what changed since the last one.

#include <functional>
#include <optional>

#include "gui/panes/basic_single_pane.h"
#include "gui/panes/register_grid_items.h"
#include "gui/views/register_bits_view.h"
#include "logic/hex_view_policy.h"
#include "logic/register_dump.h"
#include "logic/register_record.h"
#include "logic/register_restore.h"

class QAction;
class QLabel;
class QToolBar;

namespace riradevir {

class TRegistersSet;
class CPropertyGridItemEnum;

using TRegisterRow = TRegisterGridItem<THexViewPolicy>;
using TRegisterGroupRow = TRegGroupGridItem<THexViewPolicy>;

class CRegistersPropertyGrid : public CBasicSinglePane {
  Q_OBJECT

 public:
  explicit CRegistersPropertyGrid(TRegistersSet& registers);

  // Reads every register after a connection was made, then takes the values as the
  // reference of the next full update; errors pass to the caller.
  void ReloadAfterConnect();
  // "Обновить все" (F6), "Обновить регистр" (F5), and the snapshot commands: save, compare,
  // write a snapshot to the board, clear the comparison, step to the previous and the next
  // difference.
  bool OnCommand(int id) override;
  void LockPane(bool lock) override;

  // What a long run of register transfers is doing.
  enum class TWork { kReading, kRestoring };
  // Progress of a full update (records read, records in all) or of a snapshot written to the
  // board (register transfers): called after each step and once more with `finished` when the
  // work ends, also after a failure. A restore's total grows once the differences are known.
  using TProgressHandler = std::function<void(TWork work, int done, int total, bool finished)>;
  void SetProgressHandler(TProgressHandler handler) { progress_ = std::move(handler); }

  const TRegisterRecords& Records() {
    EnsureFilled();
    return records_;
  }
  // Shows the register set's stored values in every row, without board traffic; does
  // nothing before the grid is filled (filling reads the stored values then).
  void ShowCachedValues();
  // The register or group of the selected row, for the bit picture.
  std::optional<TBitsTarget> SelectedBitsTarget();

  // Registers that differ from the compared snapshot (all profiles); none without one.
  std::optional<int> DifferenceCount() const;
  // The comparison bar under the toolbar, shown while a snapshot is compared, and its text
  // ("Отличий от снимка before.json: 3").
  QToolBar* ComparisonBar() const { return comparisonBar_; }
  QString DifferenceCountText() const;

  // The rows of the profile selector of a channel (0 or 1).
  CPropertyGridItemEnum* ProfileSelector(int channel) {
    EnsureFilled();
    return selectors_[channel];
  }

 signals:
  // A write or read of this pane changed the register set's stored values.
  void CachedValuesChanged();

 protected:
  // Caption, description, or the chip address of the row's registers.
  bool MatchesSearch(const CPropertyGridItem& item, const QString& needle) const override;

  void FillToolBar() override;
  void FillGrid() override;
  int OnGridNotify(int code, CPropertyGridItem* item) override;

 private:
  TRegisterRecord* AddRecord(int id, int channel, int profile);
  TRegisterRow* AddRegisterRow(CPropertyGridItem* parent, int id, int channel, int profile);
  void AddGroupRow(CPropertyGridItem* parent, int lowId, int channel, int profile);
  void AddCategory(int channel);
  void AddProfileSelector(CPropertyGridItem* category, int channel);
  void OnProfileChosen(CPropertyGridItemEnum* selector);
  void Rebind(TRegisterRow* row, int profile);
  QString DescriptionOf(const TRegisterRecord& record) const;

  void WriteRecord(TRegisterRecord& record);
  void ReadRecord(TRegisterRecord& record);
  // False when the update failed (the error has been shown).
  bool UpdateAll();
  void UpdateCurrent();
  // Writes the edited row (or the members of an edited group) and reads it back.
  void AfterEdit(CPropertyGridItem* item);

  // Snapshots (registers_snapshots.cpp).
  void AddSnapshotTools();
  void SaveSnapshot();
  void CompareWithSnapshot();
  // Writes the registers of a snapshot file that differ on the board, reads them back, and
  // compares the pane with the snapshot; the report says what did not take its value.
  void RestoreSnapshot();
  void ShowRestoreReport(const TRestoreReport& report);
  void ClearComparison();
  // Marks the rows again after their values changed, and shows the count.
  void RefreshComparison();
  void StepToDifference(bool forward);
  // Shows the record's row: its profile chosen, its group open, the row selected.
  void ShowRecordRow(const TRegisterRecord& record);
  TRegisterRow* RowOf(const TRegisterRecord& record);
  void SetSnapshotTips(CPropertyGridItem* row);

  TRegistersSet& registers_;
  TRegisterRecords records_;
  std::optional<TRegisterSnapshot> snapshot_;
  QString snapshotName_;
  int differences_ = 0;
  QToolBar* comparisonBar_ = nullptr;
  QLabel* differenceLabel_ = nullptr;
  QAction* clearAction_ = nullptr;
  QAction* stepActions_[2] = {nullptr, nullptr};  // previous, next
  CPropertyGridItemEnum* selectors_[2] = {nullptr, nullptr};
  TProgressHandler progress_;
};

}  // namespace riradevir
