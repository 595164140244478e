#pragma once
// The "Сигнал" view: what the channel pane in front would make the board put out in its
// current mode, from the codes the wrapper would send at the current clock frequency, with
// the typed and produced value of every parameter under the plot. It only reads the panes'
// records and the clock; it never talks to the board.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "logic/channel_setup.h"
#include "logic/signal_preview.h"

class QAction;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QTableWidget;
class QValueAxis;

namespace riradevir {

class TIOWrapper;

// A channel the view can follow: its widget (whose focus and visibility say which channel is in
// front) and how to ask for its channel, mode and record. The frame makes them from its channel
// panes and tells the view when one changes (SourceChanged).
struct TSignalSource {
  QWidget* widget = nullptr;
  std::function<int()> channel;
  std::function<TSignalMode()> mode;
  std::function<const TChannelSetup&()> setup;
};

class CSignalView : public QWidget {
  Q_OBJECT

 public:
  // A change is drawn this long after it, at the latest, plus the drawing itself.
  static constexpr int kRedrawDelayMs = 20;
  // Below this the tick labels and axis titles of the plot are cut short.
  static constexpr int kPlotMinimumHeight = 220;
  // How often the clock frequency is compared with the one drawn.
  static constexpr int kClockWatchMs = 250;

  // Follows the first of `sources` until another one takes the keyboard focus or the followed
  // one is hidden behind another tab. `wrapper` must outlive the view.
  CSignalView(const TIOWrapper& wrapper, std::vector<TSignalSource> sources,
              QWidget* parent = nullptr);
  ~CSignalView() override;

  void Follow(QWidget* source);
  QWidget* Followed() const { return followed_ ? followed_->widget : nullptr; }
  // What `source` shows has changed (its record or mode): drawn again if it is followed.
  void SourceChanged(QWidget* source);

  // Works the preview out and draws it now; changes of the followed pane, its mode or the
  // clock do it within kRedrawDelayMs.
  void Redraw();
  bool RedrawPending() const { return redrawTimer_.isActive(); }

  const TSignalPreview& Preview() const { return preview_; }
  // Why nothing is drawn (the error the mode's start would raise); empty while drawn.
  const QString& ErrorText() const { return error_; }
  QString Title() const;
  // The plot and the table are built when the view is first shown (or first asked for), so
  // that a view behind a tab costs the start-up nothing.
  bool IsPlotBuilt() const { return chartView_ != nullptr; }
  QChartView* ChartView();
  QTableWidget* ValuesTable();

  // The context menu of the plot: the picture as PNG, the curves as CSV, each asking for a
  // file name first. Failures are shown in the error box.
  QAction* SaveImageAction();
  QAction* SaveCsvAction();
  bool SaveImage(const QString& path);
  bool SaveCsv(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildPlot();
  void ScheduleRedraw();
  void FollowFocus(QWidget* focused);
  void DrawCurves();
  void FillValues();
  void AskAndSave(bool image);

  const TSignalSource* SourceOf(const QWidget* widget) const;

  const TIOWrapper& wrapper_;
  std::vector<TSignalSource> sources_;
  const TSignalSource* followed_ = nullptr;
  TSignalPreview preview_;
  QString error_;
  double drawnClock_ = 0.0;

  QTimer redrawTimer_;
  QTimer clockWatch_;
  QLabel* title_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  QChart* chart_ = nullptr;
  QChartView* chartView_ = nullptr;
  QLineSeries* primary_ = nullptr;    // voltage, or frequency
  QLineSeries* secondary_ = nullptr;  // amplitude
  QValueAxis* timeAxis_ = nullptr;
  QValueAxis* primaryAxis_ = nullptr;
  QValueAxis* secondaryAxis_ = nullptr;
  QTableWidget* values_ = nullptr;
  QAction* saveImage_ = nullptr;
  QAction* saveCsv_ = nullptr;
};

}  // namespace riradevir
