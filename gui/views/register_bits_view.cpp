/*
 * Draws the bits of one register or a three-register group as rows of sixteen cells, and turns
 * clicks on them into board writes. Rebuild turns the target into two vectors: rows_, one per
 * register with the most significant word first, and segments_, each a field, a gap of unused
 * bits, or the whole register. Geometry, painting, hit-testing and writes all walk those two
 * vectors. Values come from the register set's stored values. A bit click or a finished
 * hexadecimal edit goes through WriteSegment, which writes, refreshes rows_ from the stored values
 * and emits CachedValuesChanged.
 */
#include "gui/views/register_bits_view.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolTip>

#include "gui/support/qt_text.h"
#include "gui/support/run_guarded.h"
#include "gui/support/translation.h"
#include "logic/bit_utils.h"
#include "logic/chip_map.h"
#include "logic/register.h"
#include "logic/registers_set.h"

namespace riradevir {

namespace {

constexpr int kMargin = 4;
constexpr int kTitleHeight = 20;
constexpr int kCellHeight = 22;
constexpr int kLabelHeight = 18;
constexpr int kValueHeight = 20;
constexpr int kMinCellWidth = 18;
constexpr int kBitsPerRow = 16;

// These markers are compared with TSegment::fieldId to decide the fill, the italics, and whether a
// click or double click writes anything.
constexpr int kWholeRegister = -1;
constexpr int kUnused = -2;

// Sets the low `width` bits: Mask(4) is 0xF and Mask(16) is 0xFFFF. The widths passed here are
// high - low + 1 of a segment inside one 16-bit word.
std::uint32_t Mask(int width) {
  return (std::uint32_t{1} << width) - 1;
}

}  // namespace

CRegisterBitsView::CRegisterBitsView(TRegistersSet& registers, QWidget* parent)
    : QWidget(parent), registers_(registers) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CRegisterBitsView::ShowTarget(const std::optional<TBitsTarget>& target) {
  // The same target with rows already built is skipped, so an open editor survives. Empty rows_
  // forces a rebuild even when the target is unchanged.
  if (target == target_ && !rows_.empty()) return;
  target_ = target;
  Rebuild();
  // A group has three rows and a value line, so the height from sizeHint changes with the target.
  updateGeometry();
  update();
}

void CRegisterBitsView::SetLocked(bool locked) {
  if (locked_ == locked) return;
  locked_ = locked;
  update();
}

void CRegisterBitsView::ShowCachedValues() {
  for (TRow& row : rows_) {
    const auto reg = registers_.Get(row.id, target_->channel, target_->profile);
    row.value = reg ? reg->CachedValue() : 0;
  }
  update();
}

void CRegisterBitsView::Rebuild() {
  // The editor belongs to a segment that is about to vanish. Nulling editor_ also makes its
  // editingFinished handler return without writing.
  if (editor_) {
    editor_->deleteLater();
    editor_ = nullptr;
  }
  rows_.clear();
  segments_.clear();
  if (!target_) return;
  std::vector<int> ids;
  if (target_->group) {
    // The group's rows are id+2, id+1, id: for id 10 the rows are 12, 11, 10, so row 0 holds the
    // most significant word.
    for (int k = 2; k >= 0; --k) ids.push_back(target_->id + k);
  } else {
    ids.push_back(target_->id);
  }
  for (int r = 0; r < static_cast<int>(ids.size()); ++r) {
    const int id = ids[r];
    const auto reg = registers_.Get(id, target_->channel, target_->profile);
    const bool writable = reg && reg->HasAccess(AccessWrite);
    // A register the set does not return shows as zero and is not writable.
    rows_.push_back({id, reg ? reg->CachedValue() : std::uint16_t{0}, writable});
    const std::vector<const TFieldInfo*> fields = FieldRows(id);
    if (fields.empty()) {
      const QString name = ToQString(RegisterInfo(id).name);
      // A register without fields becomes one segment over bits 15..0, written as a whole value.
      segments_.push_back({r, 15, 0, kWholeRegister, writable, false, "[15:0] " + name});
      continue;
    }
    // Fields come highest first; the gaps between them are unused bits.
    int next = 15;
    // This needs the fields highest first and not overlapping. Example with fields [13:8] and
    // [3:0]: next starts at 15, giving the gap [15:14] and the field [13:8]; next becomes 7,
    // giving the gap [7:4] and the field [3:0]; next becomes -1, so no trailing gap.
    for (const TFieldInfo* field : fields) {
      if (field->high < next)
        segments_.push_back({r, next, field->high + 1, kUnused, false, false, "—"});
      // Fields shown as buttons become command segments: a click writes 1 to them instead of
      // toggling a bit.
      const bool command = FieldRowKind(id, *field) == TFieldRowKind::Button;
      segments_.push_back({r, field->high, field->low, field->id, writable, command,
                           ToQString(FieldLabel(*field))});
      next = field->low - 1;
    }
    if (next >= 0) segments_.push_back({r, next, 0, kUnused, false, false, "—"});
  }
}

int CRegisterBitsView::CellWidth() const {
  // For a width of 400 this gives (400 - 8) / 16 = 24 px. A narrower widget keeps 18 px cells and
  // draws past its right edge.
  return std::max(kMinCellWidth, (width() - 2 * kMargin) / kBitsPerRow);
}

QRect CRegisterBitsView::CellRect(int bit) const {
  // Bits count from 0, the least significant bit of the bottom row. With three rows, bit 37 falls
  // in word 2, which is row 0, at position 5 in the row; that is column 10 from the left, at x = 4
  // + 10 * cellWidth.
  const int row = RowCount() - 1 - bit / kBitsPerRow;
  const int inRow = bit % kBitsPerRow;
  const int cw = CellWidth();
  return QRect(kMargin + (kBitsPerRow - 1 - inRow) * cw,
               kMargin + kTitleHeight + row * (kCellHeight + kLabelHeight), cw, kCellHeight);
}

QRect CRegisterBitsView::LabelRect(int bit) const {
  const QRect cell = CellRect(bit);
  return QRect(cell.left(), cell.bottom() + 1, cell.width(), kLabelHeight);
}

QRect CRegisterBitsView::LabelRectOf(const TSegment& segment) const {
  // Turns the segment's row back into the bit offset of its word: the top row of three gives base
  // 32.
  const int base = (RowCount() - 1 - segment.row) * kBitsPerRow;
  const QRect left = CellRect(base + segment.high);
  const QRect right = CellRect(base + segment.low);
  // High bits are drawn on the left, so the label runs from the high cell's left edge to the low
  // cell's right edge.
  return QRect(left.left(), left.bottom() + 1, right.right() - left.left() + 1, kLabelHeight);
}

const CRegisterBitsView::TSegment* CRegisterBitsView::SegmentAt(QPoint point, int* bitInRow) const {
  // Cells are tested before the label. A bitInRow of -1 marks a hit on the label, which only the
  // double click acts on.
  for (const TSegment& segment : segments_) {
    const int base = (RowCount() - 1 - segment.row) * kBitsPerRow;
    for (int bit = segment.low; bit <= segment.high; ++bit) {
      if (CellRect(base + bit).contains(point)) {
        if (bitInRow) *bitInRow = bit;
        return &segment;
      }
    }
    if (LabelRectOf(segment).contains(point)) {
      if (bitInRow) *bitInRow = -1;
      return &segment;
    }
  }
  return nullptr;
}

QString CRegisterBitsView::BitText(int bit) const {
  const int row = RowCount() - 1 - bit / kBitsPerRow;
  // A bit beyond the shown rows gives empty text: bit 20 of a single register gives row -1.
  if (row < 0 || row >= RowCount()) return {};
  return (rows_[row].value >> (bit % kBitsPerRow)) & 1 ? "1" : "0";
}

QStringList CRegisterBitsView::Labels() const {
  QStringList labels;
  for (const TSegment& segment : segments_) labels << segment.label;
  return labels;
}

QString CRegisterBitsView::ValueText() const {
  if (!target_ || !target_->group) return {};
  std::uint64_t value = 0;
  // Each shift moves the earlier, higher words up: the words 0, 1 and 3 give 65539.
  for (const TRow& row : rows_) value = value << kBitsPerRow | row.value;
  // The hexadecimal part is padded to 12 digits (48 bits), which prints "65539 = 0x000000010003".
  // toUpper also uppercases the prefix, and replace turns it back to "0x".
  return QString("%1 = 0x%2")
      .arg(value)
      .arg(value, 12, 16, QChar('0'))
      .toUpper()
      .replace("0X", "0x");
}

QSize CRegisterBitsView::sizeHint() const {
  // At least one row of height is kept, so the "no register" text has room.
  const int rows = std::max(1, RowCount());
  const int height = 2 * kMargin + kTitleHeight + rows * (kCellHeight + kLabelHeight) +
                     (target_ && target_->group ? kValueHeight : 0);
  // The preferred width is 28 px per bit; the minimum size uses kMinCellWidth instead.
  return {2 * kMargin + kBitsPerRow * 28, height};
}

QSize CRegisterBitsView::minimumSizeHint() const {
  return {2 * kMargin + kBitsPerRow * kMinCellWidth, sizeHint().height()};
}

void CRegisterBitsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Locking greys the whole picture by taking every colour from the Disabled group.
  const QPalette::ColorGroup group = locked_ ? QPalette::Disabled : QPalette::Active;
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.color(group, QPalette::Window));
  const QColor text = pal.color(group, QPalette::Text);
  const QColor frame = pal.color(group, QPalette::Mid);
  painter.setPen(text);
  if (!target_) {
    painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                     Qt::AlignLeft | Qt::AlignTop, Tr("ui", "Регистр не выбран"));
    return;
  }
  const TRegisterInfo& info = RegisterInfo(target_->id);
  const TGroupInfo* groupInfo = target_->group ? FindGroupOf(target_->id) : nullptr;
  QString title = ToQString(groupInfo ? groupInfo->name : info.name);
  // The channel is shown counting from 1. The profile is shown as stored, and only when it lies in
  // 0..kProfileCount-1; negative values add nothing.
  if (target_->channel >= 0) title += Tr("ui", " (Канал %1)").arg(target_->channel + 1);
  if (target_->profile >= 0 && target_->profile < kProfileCount)
    title += Tr("ui", ", профиль %1").arg(target_->profile);
  painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, kTitleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, title);

  const QColor writableFill = pal.color(group, QPalette::Base);
  const QColor readOnlyFill = pal.color(group, QPalette::AlternateBase).darker(105);
  for (const TSegment& segment : segments_) {
    const int base = (RowCount() - 1 - segment.row) * kBitsPerRow;
    for (int bit = segment.low; bit <= segment.high; ++bit) {
      const QRect cell = CellRect(base + bit);
      // Unused bits are hatched and show no value.
      if (segment.fieldId == kUnused) {
        painter.fillRect(cell, QBrush(frame, Qt::BDiagPattern));
      } else {
        painter.fillRect(cell, segment.writable ? writableFill : readOnlyFill);
        painter.setPen(text);
        painter.drawText(cell, Qt::AlignCenter, BitText(base + bit));
      }
      painter.setPen(frame);
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // The label under the field's cells, with a bracket spanning them.
    const QRect labelRect = LabelRectOf(segment);
    painter.setPen(frame);
    painter.drawLine(labelRect.left() + 1, labelRect.top() + 3, labelRect.right() - 1,
                     labelRect.top() + 3);
    QFont font = painter.font();
    // Italics mark the labels of read-only fields; unused gaps stay upright.
    font.setItalic(!segment.writable && segment.fieldId != kUnused);
    painter.setFont(font);
    painter.setPen(text);
    // Long labels are cut with an ellipsis to the span's width, less 2 px of padding.
    const QString label =
        painter.fontMetrics().elidedText(segment.label, Qt::ElideRight, labelRect.width() - 2);
    painter.drawText(labelRect.adjusted(1, 4, -1, 0), Qt::AlignHCenter | Qt::AlignTop, label);
    font.setItalic(false);
    painter.setFont(font);
  }
  if (target_->group) {
    // The value line sits below the last label band, where sizeHint reserved kValueHeight.
    const int top = kMargin + kTitleHeight + RowCount() * (kCellHeight + kLabelHeight);
    painter.drawText(QRect(kMargin, top, width() - 2 * kMargin, kValueHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, ValueText());
  }
}

void CRegisterBitsView::mousePressEvent(QMouseEvent* event) {
  if (locked_ || !target_ || event->button() != Qt::LeftButton) return;
  int bit = -1;
  const TSegment* segment = SegmentAt(event->position().toPoint(), &bit);
  // Only a hit on a cell (bit >= 0) flips a bit; a press on a label does nothing here.
  if (segment && bit >= 0) OnBitClicked(segment->row, bit);
}

void CRegisterBitsView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (locked_ || !target_ || event->button() != Qt::LeftButton) return;
  int bit = -1;
  const TSegment* segment = SegmentAt(event->position().toPoint(), &bit);
  // An editor opens only from a label, and only over a writable, non-command segment wider than
  // one bit: a real field or a whole register. One-bit fields are changed by a single click.
  if (segment && bit < 0 && segment->writable && !segment->command && segment->fieldId != kUnused &&
      segment->high > segment->low)
    OpenEditor(*segment);
}

bool CRegisterBitsView::event(QEvent* event) {
  // The tooltip is handled here and the event is consumed, so the tooltip text follows the segment
  // under the pointer and hides over empty space.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const TSegment* segment = SegmentAt(help->pos(), nullptr);
    if (segment) {
      QToolTip::showText(help->globalPos(), segment->label, this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QWidget::event(event);
}

void CRegisterBitsView::OpenEditor(const TSegment& segment) {
  // A previous editor is scheduled for deletion before the new one replaces it.
  if (editor_) editor_->deleteLater();
  editor_ = new QLineEdit(this);
  editor_->setGeometry(LabelRectOf(segment));
  const int width = segment.high - segment.low + 1;
  // Example: a row value of 0x3A00 and the field [13:8] give width 6 and (0x3A00 >> 8) & 0x3F =
  // 0x3A.
  const std::uint32_t current = (rows_[segment.row].value >> segment.low) & Mask(width);
  editor_->setText(QString::number(current, 16).toUpper());
  editor_->selectAll();
  editor_->show();
  editor_->setFocus();
  // A copy, because segments_ may be rebuilt before the editing ends.
  const TSegment chosen = segment;
  connect(editor_, &QLineEdit::editingFinished, this, [this, chosen, width] {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    // editor_ is cleared first, so a second editingFinished (Return, then the loss of focus) finds
    // nothing and the value is written once.
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
    // Text that is not hexadecimal, or too wide for the field, is ignored.
    bool ok = false;
    const std::uint32_t value = editor->text().trimmed().toUInt(&ok, 16);
    // With width 6, values up to 3F are taken and "40" is dropped. A view locked while the user
    // was typing writes nothing.
    if (!ok || value > Mask(width) || locked_) return;
    WriteSegment(chosen, value);
  });
  // Esc drops the typed text: the editor goes before its focus loss could write it.
  auto* cancel =
      new QShortcut(QKeySequence(Qt::Key_Escape), editor_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(cancel, &QShortcut::activated, this, [this] {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
    // editor_ is already null here, so the editingFinished that the loss of focus may send returns
    // without writing.
    setFocus();
  });
}

void CRegisterBitsView::OnBitClicked(int row, int bitInRow) {
  const TSegment* segment = nullptr;
  for (const TSegment& s : segments_) {
    // Segments of one row do not overlap, so at most one matches.
    if (s.row == row && s.low <= bitInRow && bitInRow <= s.high) segment = &s;
  }
  if (!segment || !segment->writable || segment->fieldId == kUnused) return;
  const int width = segment->high - segment->low + 1;
  const std::uint32_t current = (rows_[row].value >> segment->low) & Mask(width);
  // Flips one bit inside the field: with 0x3A in the field [13:8], a click on bit 9 flips mask bit
  // 1 and writes 0x38.
  WriteSegment(*segment, current ^ (1u << (bitInRow - segment->low)));
}

void CRegisterBitsView::WriteSegment(const TSegment& segment, std::uint32_t value) {
  const int id = rows_[segment.row].id;
  RunGuarded(this, [&] {
    const auto reg = registers_.Get(id, target_->channel, target_->profile);
    if (segment.fieldId == kWholeRegister) {
      // As the registers grid writes a value: the write, then the read-back.
      try {
        reg->Write(static_cast<std::uint16_t>(value));
      } catch (...) {
        reg->Read(true);
        throw;
      }
      reg->Read(false);
      return;
    }
    // As the fields pane writes a field.
    const auto field = reg->GetField(segment.fieldId);
    if (segment.command) {
      // A command field gets 1 whatever value was passed, with no read-back.
      field->Write(BitsFromUnsigned(1));
      return;
    }
    field->WriteAndReadBack(value);
  });
  // The rows are refreshed from the stored values, and the signal lets other views show them too.
  ShowCachedValues();
  emit CachedValuesChanged();
}

}  // namespace riradevir
