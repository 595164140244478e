#pragma once
// The rows of the "Журнал" view: the newest records of the event log, at most as many as the
// ring holds, of which the table lists those that pass the level and text filters.

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <deque>
#include <vector>

#include "eventlog/log_ring.h"

namespace riradevir {

class CLogTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { kTimeColumn, kLevelColumn, kPositionColumn, kMessageColumn, kColumnCount };

  explicit CLogTableModel(std::size_t capacity = TLogRing::kDefaultCapacity,
                          QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // New records, oldest first; the oldest kept ones go beyond the capacity.
  void Append(const std::vector<TLogEntryPtr>& entries);
  void Clear();

  void SetLevelShown(LogLevel level, bool shown);
  bool IsLevelShown(LogLevel level) const;
  // Rows whose message or position contain `text`, whatever the case; empty: every row.
  void SetTextFilter(const QString& text);

  // Records kept, whether listed or not.
  std::size_t KeptCount() const { return kept_.size(); }
  const TLogEntry& Entry(int row) const { return *shown_[static_cast<std::size_t>(row)]; }
  // "time<TAB>level<TAB>position<TAB>message" as the table shows them.
  QString RowText(int row) const;

  static QString TimeText(const TLogEntry& entry);
  static QString LevelText(LogLevel level);
  // Board traffic: "W ..." and "R ..." lines, shown in a fixed-width font.
  static bool IsTraffic(const TLogEntry& entry);

 private:
  bool Passes(const TLogEntry& entry) const;
  void Refilter();

  std::size_t capacity_;
  std::deque<TLogEntryPtr> kept_;
  std::deque<TLogEntryPtr> shown_;
  std::array<bool, 4> levelsShown_{true, true, true, true};
  QString text_;
};

}  // namespace riradevir
