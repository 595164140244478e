// The frame's two views beside the panes: the signal of the channel pane in front and the
// event log.
#include <QDockWidget>

#include "gui/commands/command_ids.h"
#include "gui/frame/main_frame.h"
#include "gui/views/log_view.h"
#include "gui/views/signal_view.h"

namespace riradevir {

void CMainFrame::CreateViewDocks() {
  signalView_ = new CSignalView(wrapper_, {&channel1_, &channel2_});
  logView_ = new CLogView;
  auto makeDock = [this](int id, const QString& title, QWidget* view) {
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(QString::number(id));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(view);
    docks_[id] = dock;
    return dock;
  };
  QDockWidget* signal = makeDock(pane::kSignalView, "Сигнал", signalView_);
  QDockWidget* log = makeDock(pane::kLogView, "Журнал", logView_);
  // Under the tab group on the right, one above the other, so that both show beside the
  // channel panes whichever tab is in front.
  addDockWidget(Qt::RightDockWidgetArea, signal, Qt::Vertical);
  addDockWidget(Qt::RightDockWidgetArea, log, Qt::Vertical);
}

}  // namespace riradevir
