/*
 * Keeps two deques of the same records in the same order: `kept_` holds the newest records up to
 * the capacity, and `shown_` holds the ones among them that pass the level flags and the text
 * filter. `Append` trims `kept_` from the front, removes listed rows that are older than the
 * oldest kept record, then adds the new records that pass, with row signals so that attached views
 * update row by row. A change to a filter rebuilds `shown_` from `kept_` under a model reset.
 * `data` maps each listed record to four columns, with a fixed-width font for board traffic and a
 * text colour by level.
 */
#include "gui/views/log_table_model.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFontDatabase>
#include <algorithm>

#include "gui/support/qt_text.h"
#include "gui/support/translation.h"

namespace riradevir {
namespace {

// Clamps the level to 3, so any level value above 3 shares the last slot of the four-element
// `levelsShown_` and never indexes past it.
std::size_t LevelIndex(LogLevel level) {
  return std::min<std::size_t>(static_cast<std::size_t>(level), 3);
}

}  // namespace

CLogTableModel::CLogTableModel(std::size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), capacity_(std::max<std::size_t>(capacity, 1)) {}

int CLogTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent has no child rows.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int CLogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QString CLogTableModel::TimeText(const TLogEntry& entry) {
  // Whole milliseconds since the epoch, turned into a local time of day such as "14:03:07.045";
  // the date is not shown.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(entry.time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toString("hh:mm:ss.zzz");
}

QString CLogTableModel::LevelText(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return Tr("ui", "Ошибка");
    case LogLevel::Warning:
      return Tr("ui", "Предупреждение");
    case LogLevel::Info:
      return Tr("ui", "Информация");
    case LogLevel::Debug:
      return Tr("ui", "Отладка");
  }
  // Reached only for a level value outside the four cases, which gives an empty string.
  return {};
}

bool CLogTableModel::IsTraffic(const TLogEntry& entry) {
  const std::string& m = entry.message;
  // The message needs a 'W' or 'R' followed by a space: "R" alone or "Read" does not count as
  // traffic.
  return m.size() >= 2 && (m[0] == 'W' || m[0] == 'R') && m[1] == ' ';
}

QVariant CLogTableModel::data(const QModelIndex& index, int role) const {
  // `rowCount()` uses the default parent, so this guards against a row past the end of `shown_`
  // before `Entry` indexes it.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TLogEntry& entry = Entry(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      switch (index.column()) {
        case kTimeColumn:
          return TimeText(entry);
        case kLevelColumn:
          return LevelText(entry.level);
        case kPositionColumn:
          return ToQString(entry.position).trimmed();
        case kMessageColumn:
          return ToQString(entry.message);
      }
      return {};
    case Qt::FontRole:
      // Only the message column of a traffic line changes font; every other cell keeps the view's
      // font.
      if (index.column() == kMessageColumn && IsTraffic(entry)) {
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
      }
      return {};
    case Qt::ForegroundRole:
      if (entry.level == LogLevel::Error) return QBrush(QColor(0xb0, 0x00, 0x00));
      if (entry.level == LogLevel::Warning) return QBrush(QColor(0x9a, 0x60, 0x00));
      // Debug records are grey unless they are traffic, which keeps the default colour.
      if (entry.level == LogLevel::Debug && !IsTraffic(entry)) return QBrush(QColor(Qt::darkGray));
      return {};
    default:
      return {};
  }
}

QVariant CLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {
      QT_TRANSLATE_NOOP("ui", "Время"), QT_TRANSLATE_NOOP("ui", "Уровень"),
      QT_TRANSLATE_NOOP("ui", "Позиция"), QT_TRANSLATE_NOOP("ui", "Сообщение")};
  // Sections outside 0..3 give a null value instead of indexing past `kTitles`.
  return section >= 0 && section < kColumnCount ? TrText(kTitles[section]) : QVariant();
}

bool CLogTableModel::Passes(const TLogEntry& entry) const {
  if (!levelsShown_[LevelIndex(entry.level)]) return false;
  // With an empty filter, only the level flag decides.
  if (text_.isEmpty()) return true;
  return ToQString(entry.message).contains(text_, Qt::CaseInsensitive) ||
         ToQString(entry.position).contains(text_, Qt::CaseInsensitive);
}

void CLogTableModel::Append(const std::vector<TLogEntryPtr>& entries) {
  if (entries.empty()) return;
  // Only the newest `capacity_` of the new ones can stay.
  const std::size_t skip = entries.size() > capacity_ ? entries.size() - capacity_ : 0;
  const std::size_t incoming = entries.size() - skip;
  const std::size_t overflow =
      kept_.size() + incoming > capacity_ ? kept_.size() + incoming - capacity_ : 0;
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(overflow));

  // Listed rows whose record is no longer kept leave from the top.
  const std::uint64_t oldestKept =
      kept_.empty() ? entries[skip]->sequence : kept_.front()->sequence;
  std::size_t gone = 0;
  while (gone < shown_.size() && shown_[gone]->sequence < oldestKept) ++gone;
  if (gone > 0) {
    // The removal is announced before and after the erase so attached views drop the same rows.
    beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
    shown_.erase(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(gone));
    endRemoveRows();
  }

  std::vector<TLogEntryPtr> listed;
  for (std::size_t i = skip; i < entries.size(); ++i) {
    kept_.push_back(entries[i]);
    if (Passes(*entries[i])) listed.push_back(entries[i]);
  }
  // When no new record passes the filters, no insert is announced.
  if (listed.empty()) return;
  const int first = static_cast<int>(shown_.size());
  // New rows are always added at the end, after the existing listed rows.
  beginInsertRows({}, first, first + static_cast<int>(listed.size()) - 1);
  shown_.insert(shown_.end(), listed.begin(), listed.end());
  endInsertRows();
}

void CLogTableModel::Clear() {
  beginResetModel();
  kept_.clear();
  shown_.clear();
  endResetModel();
}

void CLogTableModel::SetLevelShown(LogLevel level, bool shown) {
  bool& flag = levelsShown_[LevelIndex(level)];
  // An unchanged flag returns early, avoiding a needless reset of the whole table.
  if (flag == shown) return;
  flag = shown;
  Refilter();
}

bool CLogTableModel::IsLevelShown(LogLevel level) const {
  return levelsShown_[LevelIndex(level)];
}

void CLogTableModel::SetTextFilter(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Refilter();
}

void CLogTableModel::Refilter() {
  // A reset invalidates every model index, so any selection in an attached view is lost.
  beginResetModel();
  shown_.clear();
  for (const TLogEntryPtr& entry : kept_) {
    if (Passes(*entry)) shown_.push_back(entry);
  }
  endResetModel();
}

// Uses the same display text as the cells, so a copied line matches what the table shows.
QString CLogTableModel::RowText(int row) const {
  QStringList cells;
  for (int column = 0; column < kColumnCount; ++column) {
    cells << data(index(row, column), Qt::DisplayRole).toString();
  }
  return cells.join('\t');
}

}  // namespace riradevir
