#pragma once
// Factories with which the panes build their value rows: each creates the row, appends it
// to `parent`, sets its description, binds it to `var` and shows *var. A null parent throws.

#include <QString>

namespace riradevir {

class CPropertyGridItem;
class CItemFrequency;
class CItemPhase;
class CItemAmplitude;
class CItemTimeInt;
class CCustomItemButton;

CItemFrequency* AddFrequencyItem(CPropertyGridItem* parent, const QString& caption, double* var,
                                 const QString& description);
CItemPhase* AddPhaseItem(CPropertyGridItem* parent, const QString& caption, double* var,
                         const QString& description);
CItemAmplitude* AddAmplitudeItem(CPropertyGridItem* parent, const QString& caption, double* var,
                                 const QString& description);
// The row shows its number in units of 10^exponent seconds (-6: microseconds).
CItemTimeInt* AddTimeIntItem(CPropertyGridItem* parent, const QString& caption, double* var,
                             const QString& description, int exponent);
// A button over the value column, not pressed.
CCustomItemButton* AddButtonItem(CPropertyGridItem* parent, const QString& caption,
                                 const QString& buttonText, const QString& description);

}  // namespace riradevir
