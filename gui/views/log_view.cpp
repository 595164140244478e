/*
 * Shows the event-log ring in a table with level toggles, a text filter, pause, clear and copy.
 * The view registers its ring as a log observer on construction and removes it on destruction. The
 * toolbar and table are built lazily: the first paint schedules `BuildTable`, and every accessor
 * calls it, so callers can use the view before it is drawn. Once built, a timer calls `Pull`,
 * which takes the records newer than the last sequence seen from the ring and appends them to the
 * model. While paused nothing is pulled, and `Clear` skips past everything the ring already holds.
 */
#include "gui/views/log_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/support/translation.h"
#include "gui/views/log_table_model.h"

namespace riradevir {
namespace {

// One toolbar toggle: the level it filters, its short button text and its tooltip.
struct TLevelButton {
  LogLevel level;
  const char* text;
  const char* tip;
};

// The order here is the order of the buttons on the bar; `levels_` is indexed by level value, not
// by this order.
constexpr TLevelButton kLevelButtons[] = {
    {LogLevel::Error, "E", QT_TRANSLATE_NOOP("ui", "Ошибки")},
    {LogLevel::Warning, "W", QT_TRANSLATE_NOOP("ui", "Предупреждения")},
    {LogLevel::Info, "I", QT_TRANSLATE_NOOP("ui", "Информация")},
    {LogLevel::Debug, "D", QT_TRANSLATE_NOOP("ui", "Отладка и обмен с платой")},
};

}  // namespace

CLogView::CLogView(std::shared_ptr<TLogRing> ring, QWidget* parent)
    : QWidget(parent), ring_(ring ? std::move(ring) : std::make_shared<TLogRing>()) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pullTimer_.setInterval(kPullIntervalMs);
  // The timer is configured here but only started in `BuildTable`, because `Pull` needs the table
  // and model.
  connect(&pullTimer_, &QTimer::timeout, this, [this] { Pull(); });
  AddLogObserver(ring_);
}

void CLogView::BuildTable() {
  // Repeat calls do nothing, since the zero-delay build from `paintEvent` can be queued more than
  // once.
  if (table_) return;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());

  auto* bar = new QToolBar(this);
  bar->setIconSize(QSize(16, 16));
  for (const TLevelButton& button : kLevelButtons) {
    QAction* action = bar->addAction(TrText(button.text));
    action->setCheckable(true);
    action->setChecked(true);
    action->setToolTip(TrText(button.tip));
    // Stored by level value; `LevelAction` checks the index against `levels_` before using it.
    levels_[static_cast<std::size_t>(button.level)] = action;
    connect(action, &QAction::toggled, this,
            [this, level = button.level](bool on) { model_->SetLevelShown(level, on); });
  }
  bar->addSeparator();
  filter_ = new QLineEdit(bar);
  filter_->setPlaceholderText(Tr("ui", "Фильтр"));
  filter_->setClearButtonEnabled(true);
  filter_->setMaximumWidth(220);
  bar->addWidget(filter_);
  bar->addSeparator();
  pause_ = bar->addAction(Tr("ui", "Пауза"));
  pause_->setCheckable(true);
  clear_ = bar->addAction(Tr("ui", "Очистить"));
  copy_ = bar->addAction(Tr("ui", "Копировать"));
  copy_->setToolTip(Tr("ui", "Копировать выделенные записи"));
  status_ = new QLabel(bar);
  status_->setContentsMargins(8, 0, 4, 0);
  bar->addWidget(status_);
  layout->addWidget(bar);

  // The model's capacity equals the ring's, so the table can keep as many records as the ring
  // holds.
  model_ = new CLogTableModel(ring_->Capacity(), this);
  table_ = new QTableView(this);
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setWordWrap(false);
  table_->setShowGrid(false);
  table_->verticalHeader()->hide();
  // Fixed row heights: the table never measures its thousands of rows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font height plus 4 px.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(true);
  const QFontMetrics metrics = table_->fontMetrics();
  // Each width is the sample text plus 16 px of padding.
  table_->setColumnWidth(CLogTableModel::kTimeColumn,
                         metrics.horizontalAdvance("00:00:00.000") + 16);
  table_->setColumnWidth(CLogTableModel::kLevelColumn,
                         metrics.horizontalAdvance(Tr("ui", "Предупреждение")) + 16);
  table_->setColumnWidth(CLogTableModel::kPositionColumn,
                         metrics.horizontalAdvance("..\\logic\\io_layer.cp") + 16);
  layout->addWidget(table_, 1);

  copy_->setShortcut(QKeySequence::Copy);
  // The shortcut works while focus is in this view or its children, once the action is added to
  // the table.
  copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(copy_);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->SetTextFilter(text);
    UpdateStatus();
  });
  // Resuming pulls at once instead of waiting for the next tick.
  connect(pause_, &QAction::toggled, this, [this](bool paused) {
    if (!paused) Pull();
    UpdateStatus();
  });
  connect(clear_, &QAction::triggered, this, [this] { Clear(); });
  connect(copy_, &QAction::triggered, this, [this] { CopySelected(); });

  // News comes on the timer, as it does from now on.
  pullTimer_.start();
  UpdateStatus();
}

void CLogView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Deferred by a zero-delay timer so the widgets are built outside the paint handler.
  if (!table_) QTimer::singleShot(0, this, [this] { BuildTable(); });
}

CLogTableModel* CLogView::Model() {
  BuildTable();
  return model_;
}

QTableView* CLogView::Table() {
  BuildTable();
  return table_;
}

QLineEdit* CLogView::TextFilter() {
  BuildTable();
  return filter_;
}

QAction* CLogView::PauseAction() {
  BuildTable();
  return pause_;
}

QAction* CLogView::ClearAction() {
  BuildTable();
  return clear_;
}

QAction* CLogView::CopyAction() {
  BuildTable();
  return copy_;
}

CLogView::~CLogView() {
  // Unregisters by raw pointer, matching the observer added in the constructor.
  RemoveLogObserver(ring_.get());
}

QAction* CLogView::LevelAction(LogLevel level) {
  BuildTable();
  const auto index = static_cast<std::size_t>(level);
  return index < levels_.size() ? levels_[index] : nullptr;
}

void CLogView::Pull() {
  BuildTable();
  // While paused `seen_` stays put, so the next pull after resuming fetches everything the ring
  // still has.
  if (IsPaused()) return;
  TLogRing::TNews news = ring_->Since(seen_);
  // A batch of at least `kFloodRecords` switches the timer to the flood interval; a smaller one
  // switches it back.
  const bool flood = news.entries.size() >= kFloodRecords;
  pullTimer_.setInterval(flood ? kFloodPullIntervalMs : kPullIntervalMs);
  if (news.entries.empty()) return;
  seen_ = news.entries.back()->sequence;
  // Records the ring dropped before they were pulled are counted for the status line.
  missed_ += news.dropped;
  // Follows the newest record only while the user is at the bottom.
  QScrollBar* scroll = table_->verticalScrollBar();
  // Checked before `Append`, because appending raises the scroll bar's maximum.
  const bool atBottom = scroll->value() >= scroll->maximum();
  model_->Append(news.entries);
  if (atBottom) table_->scrollToBottom();
  UpdateStatus();
}

void CLogView::SetPaused(bool paused) {
  // Builds the table first, then checks the action, which runs its `toggled` handler.
  PauseAction()->setChecked(paused);
}

bool CLogView::IsPaused() const {
  // Before the build there is no pause action, so the view counts as not paused.
  return pause_ && pause_->isChecked();
}

void CLogView::Clear() {
  BuildTable();
  // Moving `seen_` to the ring's last sequence stops `Pull` from bringing back cleared records;
  // `max` keeps it from moving backwards.
  seen_ = std::max(seen_, ring_->LastSequence());
  missed_ = 0;
  model_->Clear();
  UpdateStatus();
}

void CLogView::CopySelected() {
  if (!table_) return;
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  // Selected rows come in the order they were selected; sorting gives table order.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex& row : rows) lines << model_->RowText(row.row());
  // Each line ends in a newline, including the last.
  QApplication::clipboard()->setText(lines.join('\n') + '\n');
}

void CLogView::UpdateStatus() {
  QString text = Tr("ui", "Записей: %1").arg(model_->rowCount());
  // " из N" appears only when the filters hide some kept records, e.g. "Записей: 40 из 1000;
  // пауза".
  if (static_cast<std::size_t>(model_->rowCount()) != model_->KeptCount()) {
    text += Tr("ui", " из %1").arg(model_->KeptCount());
  }
  if (missed_ > 0) text += Tr("ui", "; пропущено: %1").arg(missed_);
  if (IsPaused()) text += Tr("ui", "; пауза");
  status_->setText(text);
}

}  // namespace riradevir
