// The progress of a full register update in the status bar. A board answers about 1,700
// transfers in a couple of seconds; the window keeps painting meanwhile, but no user input
// reaches the panes until the update is over.

#include <QCoreApplication>
#include <QProgressBar>
#include <QStatusBar>

#include "gui/frame/main_frame.h"
#include "gui/support/translation.h"

namespace riradevir {

namespace {

using namespace std::chrono_literals;
// A quicker update finishes before a bar would be worth showing.
constexpr auto kShowAfter = 150ms;
constexpr auto kPaintEvery = 40ms;

}  // namespace

void CMainFrame::CreateReadProgress() {
  readProgress_ = new QProgressBar(this);
  readProgress_->setFormat(Tr("ui", "Чтение регистров: %v из %m"));
  readProgress_->setTextVisible(true);
  readProgress_->setMinimumWidth(260);
  readProgress_->hide();
  statusBar()->addPermanentWidget(readProgress_);
  registersGrid_.SetProgressHandler(
      [this](CRegistersPropertyGrid::TWork work, int done, int total, bool finished) {
        ShowReadProgress(work, done, total, finished);
      });
}

void CMainFrame::ShowReadProgress(CRegistersPropertyGrid::TWork work, int done, int total,
                                  bool finished) {
  const auto now = std::chrono::steady_clock::now();
  if (done <= 1 && !finished) {
    readStarted_ = now;
    readPainted_ = {};
    readProgress_->setFormat(work == CRegistersPropertyGrid::TWork::kRestoring
                                 ? Tr("ui", "Запись снимка в плату: %v из %m")
                                 : Tr("ui", "Чтение регистров: %v из %m"));
  }
  if (finished) {
    readProgress_->setRange(0, total);
    readProgress_->setValue(done);
    readProgress_->hide();
    return;
  }
  if (now - readStarted_ < kShowAfter || now - readPainted_ < kPaintEvery) return;
  readPainted_ = now;
  readProgress_->setRange(0, total);
  readProgress_->setValue(done);
  readProgress_->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace riradevir
