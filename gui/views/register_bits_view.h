#pragma once
// The bits of one register, or of a three-word group, as a strip of cells: most significant
// on the left, each cell 0 or 1, the bits of one field joined under its label ("[13:8] Pr_2").
// Names, ranges and access come from the chip map, the values from the register set's
// stored values. A click on a bit of a writable field flips that bit and writes the field
// (then reads it back) as the fields pane does; a double click on the label of a wider field
// (or of a register without fields) opens a hexadecimal editor over it.

#include <QString>
#include <QWidget>

class QLineEdit;
#include <optional>
#include <vector>

namespace riradevir {

class TRegistersSet;

// What the picture shows: a register copy, or the group whose LOW member is `id`.
struct TBitsTarget {
  int id = 0;
  int channel = -1;
  int profile = -1;
  bool group = false;
  bool operator==(const TBitsTarget&) const = default;
};

class CRegisterBitsView : public QWidget {
  Q_OBJECT

 public:
  explicit CRegisterBitsView(TRegistersSet& registers, QWidget* parent = nullptr);

  void ShowTarget(const std::optional<TBitsTarget>& target);
  const std::optional<TBitsTarget>& Target() const { return target_; }
  // Greyed and deaf to clicks while locked (no connection); the values stay shown.
  void SetLocked(bool locked);
  bool IsLocked() const { return locked_; }
  // Takes the stored values again, without board traffic.
  void ShowCachedValues();

  // For tests and the benchmark: the cell of a bit (0..47, 0 the least significant) and
  // the texts the picture shows.
  QRect CellRect(int bit) const;
  // The label under a bit's field.
  QRect LabelRect(int bit) const;
  // The open editor of a field's value, or nullptr.
  QLineEdit* Editor() const { return editor_; }
  QString BitText(int bit) const;
  // The field labels in display order, "—" for unused bits.
  QStringList Labels() const;
  // Of a group: "<decimal> = 0x<hexadecimal>"; empty for a single register.
  QString ValueText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A click wrote to the board and changed the register set's stored values.
  void CachedValuesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct TSegment {
    int row;   // 0 the top row
    int high;  // bit positions 15..0 inside the row's register
    int low;
    int fieldId;  // -1: the whole register (no fields), -2: unused bits
    bool writable;
    bool command;  // a command bit: written as 1, never read back
    QString label;
  };
  struct TRow {
    int id;
    std::uint16_t value;
    bool writable;
  };

  void Rebuild();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int CellWidth() const;
  void OnBitClicked(int row, int bitInRow);
  // The segment under a point: over its cells (bit set) or its label; nullptr elsewhere.
  const TSegment* SegmentAt(QPoint point, int* bitInRow) const;
  QRect LabelRectOf(const TSegment& segment) const;
  // Writes a field's (or a whole register's) value and reads it back, then shows the result.
  void WriteSegment(const TSegment& segment, std::uint32_t value);
  void OpenEditor(const TSegment& segment);

  TRegistersSet& registers_;
  std::optional<TBitsTarget> target_;
  bool locked_ = false;
  std::vector<TRow> rows_;  // top (most significant word) first
  std::vector<TSegment> segments_;
  QLineEdit* editor_ = nullptr;
};

}  // namespace riradevir
