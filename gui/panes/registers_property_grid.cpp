/*
 * Builds the registers pane's property grid and moves register values between it and the board.
 * FillGrid adds a category for each channel; AddCategory fills it with single register rows,
 * three-register group rows and, where listed, a profile selector. Each row shows a record in
 * records_ created by AddRecord; rows under a selector are rebound to another profile's records
 * when the choice changes. An edit reaches OnGridNotify, then AfterEdit, which writes the record
 * through the register set and reads it back; UpdateAll and UpdateCurrent only read. Board work is
 * followed by RefreshComparison, a grid refresh and CachedValuesChanged.
 */
#include "gui/panes/registers_property_grid.h"

#include <stdexcept>

#include "gui/commands/command_ids.h"
#include "gui/panes/chip_address_text.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "gui/support/wait_cursor.h"
#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {

namespace {

// Access code 1 shows as read-only and 2 as write-only; any other code, such as 0 or 3, shows as
// read and write.
QString AccessText(int access) {
  switch (access) {
    case 1:
      return Tr("ui", "только чтение");
    case 2:
      return Tr("ui", "только запись");
    default:
      return Tr("ui", "чтение и запись");
  }
}

}  // namespace

CRegistersPropertyGrid::CRegistersPropertyGrid(TRegistersSet& registers)
    : CBasicSinglePane(true, true, true), registers_(registers) {}

void CRegistersPropertyGrid::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateAllRegisters, Tr("ui", "Обновить все"));
  AddToolBarCommand(cmd::kUpdateRegister, Tr("ui", "Обновить регистр"));
  AddSnapshotTools();
  AddSearchBox();
}

void CRegistersPropertyGrid::FillGrid() {
  Grid()->SetHighlightChangedValues(true);
  RunGuarded(Grid(), [&] {
    for (const TCategoryInfo& category : Categories()) AddCategory(category.channel);
  });
}

// A second record with the same id, channel, profile and caption is a logic error, so each such
// combination has one record. The duplicate check scans every record, so its cost grows with the
// pane.
TRegisterRecord* CRegistersPropertyGrid::AddRecord(int id, int channel, int profile) {
  const std::string caption(RegisterInfo(id).name);
  for (const TRegisterRecord& record : records_) {
    if (record.id == id && record.channel == channel && record.profile == profile &&
        record.caption == caption)
      throw std::logic_error("registry duplication");
  }
  TRegisterRecord& record = records_.emplace_back();
  record.id = id;
  record.channel = channel;
  record.profile = profile;
  record.caption = caption;
  // A combination the register set does not hold still gets a record, but its current value is
  // left as it was constructed.
  if (const auto reg = registers_.Get(id, channel, profile))
    record.currentValue = reg->CachedValue();
  return &record;
}

TRegisterRow* CRegistersPropertyGrid::AddRegisterRow(CPropertyGridItem* parent, int id, int channel,
                                                     int profile) {
  // The row is built on the new record and handed to the parent as a unique_ptr.
  auto* row = parent->AddChildItem(std::make_unique<TRegisterRow>(AddRecord(id, channel, profile)));
  row->SetDescription(DescriptionOf(row->Record()));
  SetSnapshotTips(row);
  return row;
}

void CRegistersPropertyGrid::AddGroupRow(CPropertyGridItem* parent, int lowId, int channel,
                                         int profile) {
  const TGroupInfo* info = FindGroupOf(lowId);
  auto* group = parent->AddChildItem(std::make_unique<TRegisterGroupRow>(ToQString(info->name)));
  TRegisterRow* members[3];
  // The member rows are added as children with ids rising, for example 10, 11, 12.
  for (int k = 0; k < 3; ++k) members[k] = AddRegisterRow(group, lowId + k, channel, profile);
  // Members are registered in reverse, so with lowId 10 Members() lists 12, 11, 10 while
  // Children() keeps 10, 11, 12.
  for (int k = 2; k >= 0; --k) group->AddMember(members[k]);
  QString description = TrText(info->description);
  QStringList addresses;
  for (int k = 0; k < 3; ++k) {
    const auto reg = registers_.Get(lowId + k, channel, profile);
    // A member the register set lacks adds no address, so the address line lists only the
    // registers found.
    if (reg) addresses << members[k]->Caption() + " " + ChipAddressText(reg->GetAddress());
  }
  group->SetDescription(description + "\n" + Tr("ui", "Адреса: %1").arg(addresses.join(", ")));
  SetSnapshotTips(group);
}

void CRegistersPropertyGrid::AddCategory(int channel) {
  // Only the common channel and channels 0 and 1 are accepted; any other value stops the fill.
  if (channel != kCommonChannel && channel != 0 && channel != 1)
    throw std::logic_error("channel number is invalid");
  const std::string_view caption = CategoryCaption(channel);
  CPropertyGridItem* category = Grid()->AddCategory(TrText(caption));
  for (const TDisplayItem& item : CategoryRows(channel)) {
    switch (item.kind) {
      case TDisplayItem::Kind::Register:
        // Rows directly under a category use profile -1.
        AddRegisterRow(category, item.id, channel, -1);
        break;
      case TDisplayItem::Kind::Group:
        AddGroupRow(category, item.id, channel, -1);
        break;
      case TDisplayItem::Kind::ProfileSelector:
        AddProfileSelector(category, channel);
        break;
    }
  }
  category->Expand();
}

void CRegistersPropertyGrid::AddProfileSelector(CPropertyGridItem* category, int channel) {
  auto* selector = category->AddChildItem(
      std::make_unique<CPropertyGridItemEnum>(TrText(kProfileChoiceCaption), 1));
  std::int32_t value = 1;
  for (const std::string& choice : ProfileChoices()) {
    selector->AddChoice(TrText(choice), value++);
  }
  selector->SetEnum(1);
  selector->SetDefaultValue(selector->Value());
  // Kept by channel for ProfileSelector and for ShowRecordRow, which switches the profile before
  // selecting a row.
  selectors_[channel] = selector;

  // Records of every profile, HIGH, MID and LOW first, without rows of their own.
  const auto rows = ProfileSelectorRows();
  // Every profile gets its records before any row exists, so Rebind can later find one for each
  // row under the selector. Group members are created from the highest id down, matching the
  // group's member order.
  for (int profile = 0; profile < kProfileCount; ++profile) {
    for (const TDisplayItem& item : rows) {
      if (item.kind == TDisplayItem::Kind::Group) {
        for (int k = 2; k >= 0; --k) AddRecord(item.id + k, channel, profile);
      } else {
        AddRecord(item.id, channel, profile);
      }
    }
  }
  for (const TDisplayItem& item : rows) {
    if (item.kind == TDisplayItem::Kind::Group) {
      // These rows start on records of their own with kAllProfiles and are moved to the
      // per-profile records by OnProfileChosen.
      AddGroupRow(selector, item.id, channel, kAllProfiles);
    } else {
      AddRegisterRow(selector, item.id, channel, kAllProfiles);
    }
  }
}

// The address and access line is added only when the register set holds this combination.
QString CRegistersPropertyGrid::DescriptionOf(const TRegisterRecord& record) const {
  const std::string_view text = RegisterInfo(record.id).description;
  QString description = TrText(text);
  if (const auto reg = registers_.Get(record.id, record.channel, record.profile)) {
    description +=
        "\n" + Tr("ui", "Адрес %1, %2")
                   .arg(ChipAddressText(reg->GetAddress()), AccessText(reg->GetAccess()));
  }
  return description;
}

bool CRegistersPropertyGrid::MatchesSearch(const CPropertyGridItem& item,
                                           const QString& needle) const {
  // A caption or description match is enough. Otherwise a single row matches on its register's
  // chip address, and a group row matches when any member's address does.
  if (CBasicSinglePane::MatchesSearch(item, needle)) return true;
  auto registerMatches = [&](const TRegisterRecord& record) {
    const auto reg = registers_.Get(record.id, record.channel, record.profile);
    return reg && ChipAddressMatches(reg->GetAddress(), needle);
  };
  if (const auto* row = dynamic_cast<const TRegisterRow*>(&item))
    return registerMatches(row->Record());
  if (const auto* group = dynamic_cast<const TRegisterGroupRow*>(&item)) {
    for (const TRegisterRow* member : group->Members())
      if (registerMatches(member->Record())) return true;
  }
  return false;
}

// --- board traffic ---

void CRegistersPropertyGrid::WriteRecord(TRegisterRecord& record) {
  // On a failed write the register is read back so the record shows the board's value, and then
  // the error is rethrown.
  const auto reg = registers_.Get(record.id, record.channel, record.profile);
  try {
    reg->Write(record.currentValue);
  } catch (...) {
    record.currentValue = reg->Read(true);
    throw;
  }
}

void CRegistersPropertyGrid::ReadRecord(TRegisterRecord& record) {
  const auto reg = registers_.Get(record.id, record.channel, record.profile);
  record.currentValue = reg->Read(false);
}

void CRegistersPropertyGrid::ShowCachedValues() {
  // Before the grid is filled there are no records, and filling takes the stored values itself.
  if (!IsFilled()) return;
  for (TRegisterRecord& record : records_) {
    if (const auto reg = registers_.Get(record.id, record.channel, record.profile))
      record.currentValue = reg->CachedValue();
  }
  RefreshComparison();
  Grid()->Refresh();
}

std::optional<TBitsTarget> CRegistersPropertyGrid::SelectedBitsTarget() {
  CPropertyGridItem* item = Grid()->SelectedItem();
  const TRegisterRecord* record = nullptr;
  if (auto* row = dynamic_cast<TRegisterRow*>(item)) {
    record = &row->Record();
  } else if (auto* group = dynamic_cast<TRegisterGroupRow*>(item)) {
    // A group row stands for its first listed member.
    if (!group->Members().empty()) record = &group->Members().front()->Record();
  }
  if (!record) return std::nullopt;
  // Any register of a group resolves to the group's lowest id with the flag set, so each of the
  // three members gives the same target.
  if (const TGroupInfo* info = FindGroupOf(record->id))
    return TBitsTarget{info->lowId, record->channel, record->profile, true};
  return TBitsTarget{record->id, record->channel, record->profile, false};
}

void CRegistersPropertyGrid::ReloadAfterConnect() {
  // Filling first makes sure records_ exists before every record is read.
  EnsureFilled();
  for (TRegisterRecord& record : records_) ReadRecord(record);
  Grid()->Refresh();
  // Once the fresh values are the reference, the reload itself is not highlighted as a change.
  for (TRegisterRecord& record : records_) record.referenceValue = record.currentValue;
  RefreshComparison();
  Grid()->Refresh();
}

bool CRegistersPropertyGrid::OnCommand(int id) {
  // Every command works on records_, so the grid is filled first.
  EnsureFilled();
  switch (id) {
    case cmd::kUpdateAllRegisters:
      UpdateAll();
      return true;
    case cmd::kUpdateRegister:
      UpdateCurrent();
      return true;
    case cmd::kSaveRegisterSnapshot:
      SaveSnapshot();
      return true;
    case cmd::kCompareRegisterSnapshot:
      CompareWithSnapshot();
      return true;
    case cmd::kRestoreRegisterSnapshot:
      RestoreSnapshot();
      return true;
    case cmd::kClearRegisterComparison:
      ClearComparison();
      return true;
    case cmd::kPreviousDifference:
    case cmd::kNextDifference:
      StepToDifference(id == cmd::kNextDifference);
      return true;
    default:
      return false;
  }
}

bool CRegistersPropertyGrid::UpdateAll() {
  CWaitCursor wait;
  const int total = static_cast<int>(records_.size());
  int done = 0;
  const bool updated = RunGuarded(Grid(), [&] {
    // References are taken before reading, so the highlighted values are those this read changed.
    for (TRegisterRecord& record : records_) record.referenceValue = record.currentValue;
    for (TRegisterRecord& record : records_) {
      ReadRecord(record);
      ++done;
      // With 40 records and a failure on the 13th, the handler sees done 1 to 12 and then the
      // finished call with 12 of 40.
      if (progress_) progress_(TWork::kReading, done, total, false);
    }
    Grid()->Refresh();
  });
  // Runs whether or not the reads succeeded.
  if (progress_) progress_(TWork::kReading, done, total, true);
  RefreshComparison();
  emit CachedValuesChanged();
  Grid()->setFocus();
  return updated;
}

void CRegistersPropertyGrid::UpdateCurrent() {
  CPropertyGridItem* item = Grid()->SelectedItem();
  auto refresh = [&](TRegisterRow* row) {
    ReadRecord(row->Record());
    row->ShowReference(row->Record().currentValue);
  };
  RunGuarded(Grid(), [&] {
    if (auto* row = dynamic_cast<TRegisterRow*>(item)) {
      refresh(row);
    } else if (auto* group = dynamic_cast<TRegisterGroupRow*>(item)) {
      for (CPropertyGridItem* child : group->Children())
        if (auto* member = dynamic_cast<TRegisterRow*>(child)) refresh(member);
    } else {
      // Leaves the lambda without a comparison or refresh, but the signal below is still emitted.
      return;
    }
    RefreshComparison();
    Grid()->Refresh();
  });
  emit CachedValuesChanged();
}

int CRegistersPropertyGrid::OnGridNotify(int code, CPropertyGridItem* item) {
  if (code != CPropertyGrid::kValueChangedCode) return 0;
  RunGuarded(Grid(), [&] {
    // The selector is recognised by its caption and then by its type.
    if (item && item->Caption() == TrText(kProfileChoiceCaption)) {
      if (auto* selector = dynamic_cast<CPropertyGridItemEnum*>(item)) OnProfileChosen(selector);
    }
    // Runs after the rebinding, so a profile change also goes through AfterEdit.
    AfterEdit(item);
  });
  // Also after a failure: the rows show what their records hold now.
  RefreshComparison();
  Grid()->Refresh();
  emit CachedValuesChanged();
  return 0;
}

void CRegistersPropertyGrid::OnProfileChosen(CPropertyGridItemEnum* selector) {
  selector->SetDefaultValue(selector->Value());
  // The chosen text is turned into a profile number, and every row under the selector moves to
  // that profile's records.
  const int profile = ProfileOfChoice(selector->Value().toStdString());
  for (CPropertyGridItem* child : selector->Children()) {
    if (auto* row = dynamic_cast<TRegisterRow*>(child)) {
      Rebind(row, profile);
    } else if (auto* group = dynamic_cast<TRegisterGroupRow*>(child)) {
      for (CPropertyGridItem* member : group->Children()) {
        auto* memberRow = dynamic_cast<TRegisterRow*>(member);
        // A group under the selector holds only register rows; anything else is a logic error.
        if (!memberRow) throw std::logic_error("unidentified type tried to rebind");
        Rebind(memberRow, profile);
      }
      group->RefreshCurrentText();
      group->RefreshReferenceText();
    } else {
      throw std::logic_error("unidentified type tried to rebind");
    }
  }
  Grid()->Refresh();
}

void CRegistersPropertyGrid::Rebind(TRegisterRow* row, int profile) {
  const TRegisterRecord& current = row->Record();
  for (TRegisterRecord& record : records_) {
    // The caption is not compared, only id, channel and profile. The first match wins, which is
    // unambiguous since AddRecord forbids duplicates.
    if (record.id == current.id && record.channel == current.channel && record.profile == profile) {
      row->Rebind(&record);
      row->SetDescription(DescriptionOf(record));
      return;
    }
  }
  // Reached only when no record was made for this profile, for example a profile that
  // AddProfileSelector did not loop over.
  throw std::logic_error("register with given settings was not found");
}

void CRegistersPropertyGrid::AfterEdit(CPropertyGridItem* item) {
  // The edited row, never the selected one: an edit ended with an arrow key, Tab or a click
  // elsewhere arrives after the selection has moved on.
  if (auto* row = dynamic_cast<TRegisterRow*>(item)) {
    WriteRecord(row->Record());
    // The read-back leaves in the record what the board holds after the write, not what was typed.
    ReadRecord(row->Record());
  } else if (auto* group = dynamic_cast<TRegisterGroupRow*>(item)) {
    for (CPropertyGridItem* child : group->Children()) {
      if (auto* member = dynamic_cast<TRegisterRow*>(child)) {
        WriteRecord(member->Record());
        ReadRecord(member->Record());
      }
    }
  } else {
    return;
  }
  Grid()->Refresh();
}

}  // namespace riradevir
