/*
 * Wraps each channel pane as a source whose channel, mode and setup the view reads through lambdas
 * when it needs them. Each pane's setupChanged signal is then forwarded to the view, naming that
 * pane.
 */
#include "gui/frame/signal_sources.h"

#include "gui/panes/modes_pane.h"

namespace riradevir {

CSignalView* MakeSignalView(const TIOWrapper& wrapper, const std::vector<CModesPane*>& panes,
                            QWidget* parent) {
  std::vector<TSignalSource> sources;
  for (CModesPane* pane : panes) {
    sources.push_back({pane, [pane] { return pane->Channel(); },
                       [pane] { return pane->CurrentMode(); },
                       [pane]() -> const TChannelSetup& { return pane->Setup(); }});
  }
  auto* view = new CSignalView(wrapper, std::move(sources), parent);
  // The view is the connection's context object, so the connection ends when the view is
  // destroyed.
  for (CModesPane* pane : panes)
    QObject::connect(pane, &CModesPane::setupChanged, view,
                     [view, pane] { view->SourceChanged(pane); });
  return view;
}

}  // namespace riradevir
