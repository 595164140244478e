#pragma once
// The channel panes as what the signal view follows: the frame makes the view's sources from
// them and tells it when one changes, so that neither knows the other.

#include <memory>
#include <vector>

#include "gui/views/signal_view.h"

class QWidget;

namespace riradevir {

class CModesPane;
class TIOWrapper;

// A view following `panes` (the first one first), told of every change of theirs.
CSignalView* MakeSignalView(const TIOWrapper& wrapper, const std::vector<CModesPane*>& panes,
                            QWidget* parent = nullptr);

}  // namespace riradevir
