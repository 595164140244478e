/*
 * Creates the typed value rows and appends them under a parent row. The shared template appends
 * the row, sets its description and rebinds it last, so the bound value is shown through the row's
 * finished setup.
 */
#include "gui/items/item_factories.h"

#include <memory>
#include <stdexcept>

#include "gui/items/item_amplitude.h"
#include "gui/items/item_button.h"
#include "gui/items/item_quantities.h"
#include "units/si_prefix_table.h"

namespace riradevir {
namespace {

template <class T>
T* AddValueItem(CPropertyGridItem* parent, std::unique_ptr<T> row, double* var,
                const QString& description) {
  // Checked before the row is moved out, so with a null parent the new row is freed as the
  // parameter unwinds.
  if (!parent) throw std::logic_error("no parent row");
  T* added = parent->AddChildItem(std::move(row));
  added->SetDescription(description);
  // A null var unbinds, and the row keeps its constructed value.
  added->Rebind(var);
  return added;
}

}  // namespace

CItemFrequency* AddFrequencyItem(CPropertyGridItem* parent, const QString& caption, double* var,
                                 const QString& description) {
  return AddValueItem(parent, std::make_unique<CItemFrequency>(caption), var, description);
}

CItemPhase* AddPhaseItem(CPropertyGridItem* parent, const QString& caption, double* var,
                         const QString& description) {
  return AddValueItem(parent, std::make_unique<CItemPhase>(caption), var, description);
}

CItemAmplitude* AddAmplitudeItem(CPropertyGridItem* parent, const QString& caption, double* var,
                                 const QString& description) {
  return AddValueItem(parent, std::make_unique<CItemAmplitude>(caption), var, description);
}

CItemTimeInt* AddTimeIntItem(CPropertyGridItem* parent, const QString& caption, double* var,
                             const QString& description, int exponent) {
  auto row = std::make_unique<CItemTimeInt>(caption);
  // Set before Rebind, so the first shown text already uses this scale; exponent -6 gives a
  // display scale of 1e-6.
  row->SetDisplayScale(dim_parsing::PowerOfTen(exponent));
  return AddValueItem(parent, std::move(row), var, description);
}

CCustomItemButton* AddButtonItem(CPropertyGridItem* parent, const QString& caption,
                                 const QString& buttonText, const QString& description) {
  if (!parent) throw std::logic_error("no parent row");
  auto* added =
      parent->AddChildItem(std::make_unique<CCustomItemButton>(caption, buttonText, false, false));
  added->SetDescription(description);
  return added;
}

}  // namespace riradevir
