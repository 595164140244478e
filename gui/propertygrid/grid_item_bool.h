#pragma once
// An on-off row: a drop-down of two texts, or a check box. It may be bound to a bool or to
// a 32-bit flag of the owner (0 off, 1 on; any non-zero value reads as on).

#include <cstdint>

#include "gui/propertygrid/grid_item.h"

namespace riradevir {

class CPropertyGridItemBool : public CPropertyGridItem {
 public:
  explicit CPropertyGridItemBool(QString caption, bool value = false);
  // Bound rows start at the variable, write every change into it, and show it again whenever
  // they are (re)inserted.
  CPropertyGridItemBool(QString caption, bool* bind);
  CPropertyGridItemBool(QString caption, std::int32_t* bind);

  virtual void SetBool(bool value);
  bool GetBool() const { return value_; }
  // The on text switches on, the off text off; any other text leaves the row as it was.
  void SetValue(const QString& text) override;
  void OnBeforeInsert() override;

  // "Да" and "Нет" unless set.
  void SetTrueFalseText(const QString& onText, const QString& offText);
  // Shown as a check box instead of a drop-down; the value text stays the on or off text.
  void SetCheckBoxStyle(bool on);
  bool IsCheckBoxStyle() const { return checkBox_; }

  TValueEditor Editor() const override;
  QStringList ChoiceTexts() const override { return {onText_, offText_}; }

 private:
  std::optional<bool> Bound() const;
  void Show();

  bool value_ = false;
  bool* bindBool_ = nullptr;
  std::int32_t* bindFlag_ = nullptr;
  QString onText_;
  QString offText_;
  bool checkBox_ = false;
};

}  // namespace riradevir
