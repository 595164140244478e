/*
 * Shows a plot and a table of values for the channel pane the user is working with, computed from
 * that pane's setup at the wrapper's clock frequency. Each source supplies callbacks for its
 * channel, mode and setup. followed_ points into sources_ and moves on focus changes, on Show and
 * Hide events of the source widgets, or on a call to Follow. Changes go through ScheduleRedraw, a
 * single-shot timer that merges them into one Redraw; Redraw recomputes preview_ with
 * PreviewChannel and then refreshes the title, the error label, the curves and the table. The
 * chart and the table are built only after the first paint; until then Redraw updates the labels
 * alone. A second timer polls the clock so that its changes are redrawn.
 */
#include "gui/views/signal_view.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QColor>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPalette>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "gui/items/produced_value_tip.h"
#include "gui/support/file_dialogs.h"
#include "gui/support/language.h"
#include "gui/support/qt_text.h"
#include "gui/support/show_error.h"
#include "gui/support/translation.h"
#include "logic/io_wrapper.h"
#include "logic/signal_preview.h"

namespace riradevir {
namespace {

// Indexed by the channel, clamped to 0..1 in Title. The names are marked for translation here and
// translated with TrText where they are used.
constexpr const char* kChannelNames[] = {QT_TRANSLATE_NOOP("ui", "Первый канал"),
                                         QT_TRANSLATE_NOOP("ui", "Второй канал")};

// The order must match the header labels and the texts array in FillValues.
enum TValueColumn { kCaptionColumn, kTypedColumn, kActualColumn, kDifferenceColumn };

QLocale ViewLocale() {
  QLocale locale = NumberLocale();
  // Digits and the decimal sign come from NumberLocale; group separators are dropped, so 12345.6
  // prints without a thousands separator.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString UnitOf(TSignalQuantity quantity) {
  return QString::fromUtf8(QuantityUnits(quantity).unit);
}

// The difference in the unit a user reads it in: hertz and seconds under an SI prefix.
QString DifferenceText(const TActualValue& value) {
  const double difference = value.Difference();
  // An exact zero is shown as a bare "0", without a unit.
  if (difference == 0.0) return "0";
  switch (value.quantity) {
    case TSignalQuantity::kFrequency:
    case TSignalQuantity::kDuration:
    case TSignalQuantity::kOffset:
      // Converted to the base unit and given an SI prefix by AmountWithPrefix. Phase and amplitude
      // fall through to 3 significant digits in their own unit.
      return AmountWithPrefix(InBaseUnits(value.quantity, difference),
                              QString::fromUtf8(QuantityUnits(value.quantity).baseUnit));
    case TSignalQuantity::kPhase:
    case TSignalQuantity::kAmplitude:
      break;
  }
  return ViewLocale().toString(difference, 'g', 3) + " " + UnitOf(value.quantity);
}

// The range of `values` with a margin, never empty.
std::pair<double, double> PaddedRange(const std::vector<double>& values) {
  if (values.empty()) return {0.0, 1.0};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double from = *low;
  double to = *high;
  const double span = to - from;
  // Values 2..4 give a span of 2 and a margin of 0.1, so 1.9..4.1. A flat 10 gives a margin of
  // 0.5, so 9.5..10.5; a flat 100 gives 5, so 95..105. The axis therefore never has zero span.
  const double margin = span > 0 ? span * 0.05 : std::max(std::fabs(from) * 0.05, 0.5);
  return {from - margin, to + margin};
}

QList<QPointF> Points(const TSignalSeries& series) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(series.time.size()));
  // Stops at the shorter of the time and value vectors.
  for (std::size_t i = 0; i < series.time.size() && i < series.value.size(); ++i) {
    points.append(QPointF(series.time[i], series.value[i]));
  }
  return points;
}

}  // namespace

CSignalView::CSignalView(const TIOWrapper& wrapper, std::vector<TSignalSource> sources,
                         QWidget* parent)
    : QWidget(parent), wrapper_(wrapper), sources_(std::move(sources)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  title_ = new QLabel(this);
  layout->addWidget(title_);
  errorLabel_ = new QLabel(this);
  errorLabel_->setWordWrap(true);
  // A palette, not a style sheet: the first style sheet puts a style over the whole program.
  QPalette errorColours = errorLabel_->palette();
  errorColours.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
  errorLabel_->setPalette(errorColours);
  errorLabel_->hide();
  layout->addWidget(errorLabel_);

  // Single shot, started only while idle, so a burst of changes within kRedrawDelayMs gives one
  // Redraw.
  redrawTimer_.setSingleShot(true);
  redrawTimer_.setInterval(kRedrawDelayMs);
  connect(&redrawTimer_, &QTimer::timeout, this, [this] { Redraw(); });
  clockWatch_.setInterval(kClockWatchMs);
  connect(&clockWatch_, &QTimer::timeout, this, [this] {
    const double clock = wrapper_.GetClockFreq();
    // NaN is unequal even to itself, so two NaNs count as the same; otherwise a NaN clock would
    // schedule a redraw on every tick.
    const bool same = clock == drawnClock_ || (std::isnan(clock) && std::isnan(drawnClock_));
    if (!same) ScheduleRedraw();
  });
  clockWatch_.start();

  for (const TSignalSource& source : sources_) {
    QWidget* widget = source.widget;
    // The filter sees the Show and Hide events of each source widget; eventFilter uses them to
    // hand over to a visible pane.
    widget->installEventFilter(this);
    // A frame takes its panes down before the docks that hold the views.
    connect(widget, &QObject::destroyed, this, [this, widget] {
      // followed_ points into sources_, which erase_if shifts, so it is cleared first and then set
      // to the first remaining source.
      followed_ = nullptr;
      std::erase_if(sources_, [widget](const TSignalSource& s) { return s.widget == widget; });
      followed_ = sources_.empty() ? nullptr : &sources_.front();
    });
  }
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { FollowFocus(now); });

  followed_ = sources_.empty() ? nullptr : &sources_.front();
  // This fills the title and error label now; the curves come once the plot is built.
  Redraw();
}

CSignalView::~CSignalView() = default;

void CSignalView::BuildPlot() {
  // Safe to call repeatedly: the accessors below call it so that tests get a built plot.
  if (chartView_) return;
  // The constructor made a QVBoxLayout, hence the static_cast.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  chart_ = new QChart;
  chart_->setMargins(QMargins(4, 4, 4, 4));
  chart_->legend()->setAlignment(Qt::AlignBottom);
  primary_ = new QLineSeries(chart_);
  secondary_ = new QLineSeries(chart_);
  chart_->addSeries(primary_);
  chart_->addSeries(secondary_);
  timeAxis_ = new QValueAxis(chart_);
  timeAxis_->setTitleText(TrText(kTimeColumnName));
  primaryAxis_ = new QValueAxis(chart_);
  secondaryAxis_ = new QValueAxis(chart_);
  secondaryAxis_->setTitleText(TrText(kAmplitudeSeriesName));
  // Tick labels show up to 4 significant digits.
  for (QValueAxis* axis : {timeAxis_, primaryAxis_, secondaryAxis_}) axis->setLabelFormat("%.4g");
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(primaryAxis_, Qt::AlignLeft);
  chart_->addAxis(secondaryAxis_, Qt::AlignRight);
  primary_->attachAxis(timeAxis_);
  primary_->attachAxis(primaryAxis_);
  secondary_->attachAxis(timeAxis_);
  secondary_->attachAxis(secondaryAxis_);
  chartView_ = new QChartView(chart_, this);  // owns the chart
  chartView_->setRenderHint(QPainter::Antialiasing);
  chartView_->setMinimumHeight(kPlotMinimumHeight);
  // With stretches of 3 and 2, the plot takes three fifths of the spare height and the table two.
  layout->addWidget(chartView_, 3);

  values_ = new QTableWidget(0, 4, this);
  values_->setHorizontalHeaderLabels(
      {Tr("ui", "Параметр"), Tr("ui", "Задано"), Tr("ui", "Фактически"), Tr("ui", "Разница")});
  values_->verticalHeader()->hide();
  values_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  values_->horizontalHeader()->setStretchLastSection(true);
  values_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  values_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(values_, 2);

  saveImage_ = new QAction(Tr("ui", "Сохранить график (PNG)..."), this);
  saveCsv_ = new QAction(Tr("ui", "Сохранить данные (CSV)..."), this);
  chartView_->addAction(saveImage_);
  chartView_->addAction(saveCsv_);
  // The two actions form the chart view's context menu.
  chartView_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(saveImage_, &QAction::triggered, this, [this] { AskAndSave(true); });
  connect(saveCsv_, &QAction::triggered, this, [this] { AskAndSave(false); });

  // Draws the preview that Redraw computed before the plot existed.
  DrawCurves();
  FillValues();
}

void CSignalView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // A tab behind another counts as shown for a while as the frame lays out its docks, but
  // only a view in front is painted: the plot is built then, just after the paint.
  if (!chartView_) QTimer::singleShot(0, this, [this] { BuildPlot(); });
}

QChartView* CSignalView::ChartView() {
  BuildPlot();
  return chartView_;
}

QTableWidget* CSignalView::ValuesTable() {
  BuildPlot();
  return values_;
}

QAction* CSignalView::SaveImageAction() {
  BuildPlot();
  return saveImage_;
}

QAction* CSignalView::SaveCsvAction() {
  BuildPlot();
  return saveCsv_;
}

const TSignalSource* CSignalView::SourceOf(const QWidget* widget) const {
  for (const TSignalSource& source : sources_)
    if (source.widget == widget) return &source;
  return nullptr;
}

void CSignalView::Follow(QWidget* widget) {
  const TSignalSource* source = SourceOf(widget);
  // An unknown widget, or the source already followed, causes no redraw.
  if (!source || source == followed_) return;
  followed_ = source;
  ScheduleRedraw();
}

void CSignalView::SourceChanged(QWidget* source) {
  if (followed_ && followed_->widget == source) ScheduleRedraw();
}

void CSignalView::FollowFocus(QWidget* focused) {
  if (!focused) return;
  for (const TSignalSource& source : sources_) {
    // Focus on the pane or on any widget inside it selects that pane.
    if (source.widget == focused || source.widget->isAncestorOf(focused)) Follow(source.widget);
  }
}

bool CSignalView::eventFilter(QObject* watched, QEvent* event) {
  // A pane hidden behind another tab hands over to one that shows.
  const QEvent::Type type = event->type();
  // If the followed pane became hidden, the first other visible source takes over. If none is
  // visible, the view keeps the hidden one.
  if ((type == QEvent::Show || type == QEvent::Hide) && followed_ &&
      followed_->widget->isHidden()) {
    for (const TSignalSource& source : sources_) {
      if (&source != followed_ && source.widget->isVisible()) {
        Follow(source.widget);
        break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CSignalView::ScheduleRedraw() {
  // An active timer is not restarted, so further changes cannot postpone a redraw beyond
  // kRedrawDelayMs.
  if (!redrawTimer_.isActive()) redrawTimer_.start();
}

QString CSignalView::Title() const {
  if (!followed_) return {};
  // Clamped so that any channel number indexes one of the two names.
  const int channel = std::clamp(followed_->channel(), 0, 1);
  return Tr("ui", "%1: %2; тактовая частота %3 MHz")
      .arg(TrText(kChannelNames[channel]), TrText(SignalModeCaption(followed_->mode())),
           ViewLocale().toString(drawnClock_, 'g', 12));
}

void CSignalView::Redraw() {
  // Stopped so that a pending scheduled redraw does not repeat this one.
  redrawTimer_.stop();
  // Stored so that the clock watch compares with what is actually drawn.
  drawnClock_ = wrapper_.GetClockFreq();
  preview_ = {};
  error_.clear();
  if (followed_) {
    try {
      // On an exception the preview stays empty, which clears the curves and the table, and its
      // message goes to the error label.
      preview_ =
          PreviewChannel(followed_->setup(), followed_->mode(), followed_->channel(), drawnClock_);
    } catch (const std::exception& e) {
      preview_ = {};
      error_ = ErrorBoxText(e);
    }
  }
  title_->setText(Title());
  errorLabel_->setText(error_);
  errorLabel_->setVisible(!error_.isEmpty());
  if (!chartView_) return;  // drawn when the plot is built
  DrawCurves();
  FillValues();
}

void CSignalView::DrawCurves() {
  const std::vector<TSignalSeries>& series = preview_.series;
  // One series is a harmonic signal with no amplitude curve, so the right axis is hidden. Two
  // series add the amplitude on the right axis.
  const bool harmonic = series.size() == 1;
  primary_->replace(series.empty() ? QList<QPointF>() : Points(series[0]));
  secondary_->replace(series.size() < 2 ? QList<QPointF>() : Points(series[1]));
  const QString primaryName = series.empty() ? QString() : TrText(series[0].name);
  primary_->setName(primaryName);
  primaryAxis_->setTitleText(primaryName);
  primary_->setVisible(!series.empty());
  secondary_->setVisible(series.size() > 1);
  secondaryAxis_->setVisible(!harmonic && !series.empty());
  chart_->legend()->setVisible(series.size() > 1);
  if (series.size() > 1) secondary_->setName(TrText(series[1].name));

  double end = 1.0;
  if (!series.empty() && !series[0].time.empty()) end = series[0].time.back();
  // The time axis runs from 0 to the last sample time; no samples, or an end of 0 or less, gives
  // 0..1.
  timeAxis_->setRange(0.0, end > 0 ? end : 1.0);
  const auto [low, high] = PaddedRange(series.empty() ? std::vector<double>{} : series[0].value);
  primaryAxis_->setRange(low, high);
  if (series.size() > 1) {
    // Amplitude from 0, so that an output switched off shows as such.
    const auto [aLow, aHigh] = PaddedRange(series[1].value);
    // The amplitude axis always reaches down to at least 0 and up to at least 1.
    secondaryAxis_->setRange(std::min(0.0, aLow), std::max(aHigh, 1.0));
  }
}

void CSignalView::FillValues() {
  // Existing items are reused and only missing ones are created; rows beyond the new count are
  // dropped.
  values_->setRowCount(static_cast<int>(preview_.values.size()));
  for (int row = 0; row < values_->rowCount(); ++row) {
    const TActualValue& value = preview_.values[static_cast<std::size_t>(row)];
    const QString unit = " " + UnitOf(value.quantity);
    const QString texts[] = {
        TrMessage(value.caption), ValueToStep(value.typed, value.actual.step) + unit,
        ValueToStep(value.actual.value, value.actual.step) + unit, DifferenceText(value)};
    for (int column = kCaptionColumn; column <= kDifferenceColumn; ++column) {
      QTableWidgetItem* item = values_->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        values_->setItem(row, column, item);
      }
      item->setText(texts[column]);
    }
  }
}

bool CSignalView::SaveImage(const QString& path) {
  // grab renders the chart view as it is on screen, so the picture has the widget's current size.
  return chartView_->grab().save(path, "PNG");
}

bool CSignalView::SaveCsv(const QString& path) {
  QFile file(path);
  // Truncate keeps a shorter file from ending in the tail of an older one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const std::string text = SeriesCsv(preview_);
  const auto size = static_cast<qint64>(text.size());
  // Counts as saved only if every byte was written and the flush succeeded.
  return file.write(text.data(), size) == size && file.flush();
}

void CSignalView::AskAndSave(bool image) {
  const QString path = image ? AskFileName({this, true, Tr("ui", "Сохранить график"),
                                            Tr("ui", "Изображения PNG (*.png)"), "png"})
                             : AskFileName({this, true, Tr("ui", "Сохранить данные"),
                                            Tr("ui", "Файлы CSV (*.csv)"), "csv"});
  // An empty path returns without saving and without an error message.
  if (path.isEmpty()) return;
  const bool saved = image ? SaveImage(path) : SaveCsv(path);
  if (!saved) ShowError(Tr("ui", "Не удалось сохранить файл %1").arg(path));
}

}  // namespace riradevir
