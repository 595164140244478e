#pragma once
// The "Журнал" view: the event log's records live, in a table of time, level, position and
// message, with a filter per level, a text filter, pause, clear and copy. Records reach it
// through a ring attached to the event log; a timer on the interface thread takes what is
// new at most every kPullIntervalMs, so a transfer that logs never waits for the table.

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "eventlog/log_ring.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableView;

namespace riradevir {

class CLogTableModel;

class CLogView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPullIntervalMs = 50;
  // While records flood in (a pull brings kFloodRecords or more), news is taken this often
  // instead: nobody reads that fast, and the interface stays free for the user.
  static constexpr int kFloodPullIntervalMs = 250;
  static constexpr std::size_t kFloodRecords = 2000;

  // Attaches `ring` (a new one of the default capacity when empty) to the event log for the
  // view's lifetime.
  explicit CLogView(std::shared_ptr<TLogRing> ring = nullptr, QWidget* parent = nullptr);
  ~CLogView() override;

  // Takes what the ring received since the last call; the timer calls it. Nothing while
  // paused.
  void Pull();
  int PullInterval() const { return pullTimer_.interval(); }

  void SetPaused(bool paused);
  bool IsPaused() const;
  // The table and its toolbar are built when the view is first painted (or first asked
  // for), and only then does it take news: a view behind a tab costs the start-up nothing.
  // The ring keeps the records meanwhile.
  bool IsTableBuilt() const { return table_ != nullptr; }
  // Empties the table; records written before stay out of it.
  void Clear();
  // The selected rows as tab-separated lines, to the clipboard.
  void CopySelected();
  // Records written after the view had last taken news and gone before it took the next.
  std::uint64_t MissedCount() const { return missed_; }

  const std::shared_ptr<TLogRing>& Ring() const { return ring_; }
  CLogTableModel* Model();
  QTableView* Table();
  QLineEdit* TextFilter();
  QAction* LevelAction(LogLevel level);
  QAction* PauseAction();
  QAction* ClearAction();
  QAction* CopyAction();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildTable();
  void UpdateStatus();

  std::shared_ptr<TLogRing> ring_;
  CLogTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* status_ = nullptr;
  std::array<QAction*, 4> levels_{};
  QAction* pause_ = nullptr;
  QAction* clear_ = nullptr;
  QAction* copy_ = nullptr;
  QTimer pullTimer_;
  std::uint64_t seen_ = 0;
  std::uint64_t missed_ = 0;
};

}  // namespace riradevir
