#pragma once
// The register fields pane: the bit fields of the control registers as separate rows
// (numbers in hexadecimal, flags as check boxes, the command bits of CLR as buttons). A
// changed row writes only its field and reads it back; "Обновить" (F7) re-reads them all.

#include <deque>
#include <map>
#include <string>

#include "gui/panes/basic_single_pane.h"
#include "gui/views/register_bits_view.h"
#include "logic/chip_map.h"
#include "logic/field_binding.h"

namespace riradevir {

class TRegistersSet;
class TFieldImpl;

class CRegisterFieldsPane : public CBasicSinglePane {
  Q_OBJECT

 public:
  explicit CRegisterFieldsPane(TRegistersSet& registers);

  // Reads every bound field from the board; the first error passes to the caller.
  void RefreshFields();
  bool OnCommand(int id) override;
  // Shows the register set's stored values in every field row, without board traffic; does
  // nothing before the grid is filled (filling reads the stored values then).
  void ShowCachedValues();
  // The register of the selected row or category, for the bit picture.
  std::optional<TBitsTarget> SelectedBitsTarget();

  const std::map<std::string, TFieldBinding>& Bindings() {
    EnsureFilled();
    return bindings_;
  }

 signals:
  // A write or read of this pane changed the register set's stored values.
  void CachedValuesChanged();

 protected:
  void FillToolBar() override;
  void FillGrid() override;
  int OnGridNotify(int code, CPropertyGridItem* item) override;
  // Also finds a register's rows by the register's chip address.
  bool MatchesSearch(const CPropertyGridItem& item, const QString& needle) const override;

 private:
  void AddBinding(const std::string& key, const TFieldBinding& binding);
  const TFieldBinding& BindingOf(const CPropertyGridItem& row) const;
  std::shared_ptr<TFieldImpl> FieldOf(const TFieldBinding& binding) const;
  void OnRowChanged(CPropertyGridItem* row);
  // Sets the bound values from the register set's stored values.
  void TakeCachedValues();

  TRegistersSet& registers_;
  std::map<std::string, TFieldBinding> bindings_;  // "Регистр CTR [14] CMP_on" -> field
  std::deque<std::int32_t> variables_;             // the rows' values; never move
  std::map<const CPropertyGridItem*, TFieldRegister> categories_;
};

}  // namespace riradevir
