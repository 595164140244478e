/*
 * Shows each field of the registers from FieldRegisters as a row under its register's category.
 * bindings_, keyed by category caption, a space and row caption, ties each row to register id,
 * field id, channel and a value slot in variables_ that the row edits. FillGrid builds the map
 * before the rows, so the rows can point into variables_ and start from cached values; BindingOf
 * later finds a binding from the captions alone, so both keys must come from the same texts. Edits
 * go through OnGridNotify to OnRowChanged, which writes the field; RefreshFields reads every field
 * from the board, and TakeCachedValues copies the register set's stored values.
 */
#include "gui/panes/register_fields_pane.h"

#include <stdexcept>

#include "gui/commands/command_ids.h"
#include "gui/items/item_button.h"
#include "gui/items/item_number_hex.h"
#include "gui/panes/chip_address_text.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/property_grid.h"
#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "logic/bit_utils.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {

CRegisterFieldsPane::CRegisterFieldsPane(TRegistersSet& registers)
    : CBasicSinglePane(true, true, true), registers_(registers) {}

void CRegisterFieldsPane::FillToolBar() {
  AddToolBarCommand(cmd::kUpdateFlags, Tr("ui", "Обновить"));
  AddSearchBox();
}

void CRegisterFieldsPane::AddBinding(const std::string& key, const TFieldBinding& binding) {
  bindings_.emplace(key, binding);  // a key that exists keeps its first binding
}

void CRegisterFieldsPane::FillGrid() {
  RunGuarded(Grid(), [&] {
    // The binding map first, then the rows that show it.
    for (const TFieldRegister& reg : FieldRegisters()) {
      // Keyed by the caption shown, which BindingOf finds the row's category by.
      const std::string title = TrMessage(RegisterTitle(reg.id, reg.channel)).toStdString();
      for (const TFieldInfo* field : FieldRows(reg.id)) {
        TFieldBinding binding{reg.id, field->id, TFieldBinding::Kind::Command, nullptr,
                              reg.channel};
        switch (FieldRowKind(reg.id, *field)) {
          case TFieldRowKind::Number:
            binding.kind = TFieldBinding::Kind::Number;
            // variables_ is a deque, so appending keeps earlier elements in place and the pointers
            // held by bindings and rows stay valid.
            binding.value = &variables_.emplace_back(0);
            break;
          case TFieldRowKind::CheckBox:
            binding.kind = TFieldBinding::Kind::Flag;
            binding.value = &variables_.emplace_back(0);
            break;
          // Button fields keep Kind::Command with a null value slot; value reads and copies skip
          // them.
          case TFieldRowKind::Button:
            break;
        }
        AddBinding(title + " " + FieldLabel(*field), binding);
      }
    }
    // Taken before the rows exist, so each row's constructor gets the register's stored value as
    // its starting value.
    TakeCachedValues();
    for (const TFieldRegister& reg : FieldRegisters()) {
      const QString shown = TrMessage(RegisterTitle(reg.id, reg.channel));
      const std::string title = shown.toStdString();
      CPropertyGridItem* category = Grid()->AddCategory(shown);
      // Lets SelectedBitsTarget and MatchesSearch map a category row to its register.
      categories_[category] = reg;
      for (const TFieldInfo* field : FieldRows(reg.id)) {
        const std::string label = FieldLabel(*field);
        const QString caption = ToQString(label);
        std::unique_ptr<CPropertyGridItem> row;
        if (FieldRowKind(reg.id, *field) == TFieldRowKind::Button) {
          row = std::make_unique<CCustomItemButton>(caption, TrText(kFieldButtonCaption), false,
                                                    false);
        } else {
          const auto found = bindings_.find(title + " " + label);
          if (found == bindings_.end()) throw std::logic_error("cannot find field");
          const TFieldBinding& binding = found->second;
          if (binding.value == nullptr) throw std::logic_error("record does not created");
          if (binding.kind == TFieldBinding::Kind::Number) {
            row = std::make_unique<CItemNumberHex>(caption, *binding.value, binding.value);
          } else {
            auto flag = std::make_unique<CPropertyGridItemBool>(caption, binding.value);
            flag->SetCheckBoxStyle(true);
            row = std::move(flag);
          }
        }
        CPropertyGridItem* added = category->AddChildItem(std::move(row));
        added->SetDescription(TrText(field->description));
      }
      category->Expand();
    }
  });
}

const TFieldBinding& CRegisterFieldsPane::BindingOf(const CPropertyGridItem& row) const {
  // Rebuilds the key FillGrid used from the parent's caption and the row's caption; a row without
  // a parent gets an empty category part.
  const CPropertyGridItem* category = row.Parent();
  const std::string key = (category ? category->Caption() : QString()).toStdString() + " " +
                          row.Caption().toStdString();
  const auto found = bindings_.find(key);
  if (found == bindings_.end()) throw std::logic_error("cannot find field");
  return found->second;
}

std::shared_ptr<TFieldImpl> CRegisterFieldsPane::FieldOf(const TFieldBinding& binding) const {
  return registers_.Get(binding.id, binding.channel, -1)->GetField(binding.fieldId);
}

void CRegisterFieldsPane::RefreshFields() {
  // Fills the grid first if needed, so the bindings exist when this is called before the pane is
  // shown.
  EnsureFilled();
  for (const auto& [key, binding] : bindings_) {
    const auto field = FieldOf(binding);
    if (binding.kind == TFieldBinding::Kind::Command) continue;
    // Flags store 1 for any nonzero read, so a field value of 2 shows as checked; numbers store
    // the value as read.
    const std::uint32_t value = BitsToUnsigned(field->Read());
    *binding.value = binding.kind == TFieldBinding::Kind::Flag ? (value != 0 ? 1 : 0)
                                                               : static_cast<std::int32_t>(value);
  }
  Grid()->Refresh();
}

void CRegisterFieldsPane::TakeCachedValues() {
  for (const auto& [key, binding] : bindings_) {
    if (binding.kind == TFieldBinding::Kind::Command) continue;
    const auto reg = registers_.Get(binding.id, binding.channel, -1);
    // A register the set does not return is skipped, and its slots keep their current values.
    if (!reg) continue;
    const auto field = reg->GetField(binding.fieldId);
    // Example: width 4 gives mask 0xF; a cached value of 0x00A5 with low bit 4 gives (0xA5 >> 4) &
    // 0xF = 0xA.
    const std::uint32_t mask = (1u << field->GetWidth()) - 1;
    const std::uint32_t value = (reg->CachedValue() >> field->GetLow()) & mask;
    *binding.value = binding.kind == TFieldBinding::Kind::Flag ? (value != 0 ? 1 : 0)
                                                               : static_cast<std::int32_t>(value);
  }
}

void CRegisterFieldsPane::ShowCachedValues() {
  // Before filling there are no bindings; FillGrid takes the cached values itself.
  if (!IsFilled()) return;
  TakeCachedValues();
  Grid()->Refresh();
}

std::optional<TBitsTarget> CRegisterFieldsPane::SelectedBitsTarget() {
  const CPropertyGridItem* item = Grid()->SelectedItem();
  // Walks up from the selected row, so a field row and its category both yield their register;
  // nullopt if nothing is selected or no ancestor is a category.
  for (; item; item = item->Parent()) {
    const auto found = categories_.find(item);
    if (found != categories_.end())
      return TBitsTarget{found->second.id, found->second.channel, -1, false};
  }
  return std::nullopt;
}

bool CRegisterFieldsPane::OnCommand(int id) {
  if (id != cmd::kUpdateFlags) return false;
  RunGuarded(Grid(), [&] { RefreshFields(); });
  // Emitted whether or not the refresh failed part way.
  emit CachedValuesChanged();
  return true;
}

int CRegisterFieldsPane::OnGridNotify(int code, CPropertyGridItem* item) {
  // Null items and codes other than a value change are ignored.
  if (code != CPropertyGrid::kValueChangedCode || item == nullptr) return 0;
  RunGuarded(Grid(), [&] { OnRowChanged(item); });
  emit CachedValuesChanged();
  return 0;
}

void CRegisterFieldsPane::OnRowChanged(CPropertyGridItem* row) {
  // Dispatches on the row types that FillGrid creates: hex number, check box or button.
  if (auto* number = dynamic_cast<CItemNumberHex*>(row)) {
    const auto field = FieldOf(BindingOf(*row));
    // The row then shows what WriteAndReadBack returns, not necessarily what was typed.
    number->SetNumber(static_cast<std::int32_t>(
        field->WriteAndReadBack(static_cast<std::uint32_t>(number->GetNumber()))));
  } else if (auto* flag = dynamic_cast<CPropertyGridItemBool*>(row)) {
    flag->SetBool(FieldOf(BindingOf(*row))->WriteAndReadBack(flag->GetBool() ? 1 : 0) != 0);
  } else if (dynamic_cast<CCustomItemButton*>(row)) {
    // A button writes 1 to its command field; nothing is read back and the row does not change.
    FieldOf(BindingOf(*row))->Write(BitsFromUnsigned(1));
  }
}

bool CRegisterFieldsPane::MatchesSearch(const CPropertyGridItem& item,
                                        const QString& needle) const {
  // Beyond the base match, only category rows are tested, against their register's chip address.
  if (CBasicSinglePane::MatchesSearch(item, needle)) return true;
  const auto found = categories_.find(&item);
  if (found == categories_.end()) return false;
  const auto reg = registers_.Get(found->second.id, found->second.channel, -1);
  if (!reg) return false;
  return ChipAddressMatches(reg->GetAddress(), needle);
}

}  // namespace riradevir
