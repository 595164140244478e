// bench-deps: gui
// The bit picture on the offscreen platform: the redraw after a selection change (a register
// with fields, then a three-word group) and after a click that writes a bit to the virtual
// board and reads it back. Each iteration paints the picture once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <filesystem>

#include "gui/views/register_bits_view.h"
#include "logic/chip_ids.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/virtual_backend.h"
#include "bench/qt_bench_main.h"

namespace riradevir {
namespace {

struct TConnectedView {
  TConnectedView() {
    SetUsbBackend(std::make_shared<sim::TVirtualUsbBackend>());
    std::static_pointer_cast<sim::TVirtualUsbBackend>(GetUsbBackend())->AddBoard();
    GetIOWrapper()->Connect(0, kNormalMode);
    view.resize(520, 200);
    view.show();
  }
  CRegisterBitsView view{*GetRegistersSet()};
};

TConnectedView& View() {
  static TConnectedView connected;
  return connected;
}

void BM_RedrawAfterSelection(benchmark::State& state) {
  CRegisterBitsView& view = View().view;
  const TBitsTarget targets[] = {{reg::SEL_REG, -1, -1, false}, {reg::LS_F1_LOW, 0, -1, true}};
  int next = 0;
  for (auto _ : state) {
    view.ShowTarget(targets[next]);
    next ^= 1;
    benchmark::DoNotOptimize(view.grab());
  }
}
BENCHMARK(BM_RedrawAfterSelection)->Unit(benchmark::kMicrosecond);

void BM_RedrawAfterBitWrite(benchmark::State& state) {
  CRegisterBitsView& view = View().view;
  view.ShowTarget(TBitsTarget{reg::CTR, -1, -1, false});
  const QPointF at = view.CellRect(14).center();
  for (auto _ : state) {
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    benchmark::DoNotOptimize(view.grab());
  }
}
BENCHMARK(BM_RedrawAfterBitWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace riradevir

int main(int argc, char** argv) {
  return riradevir::bench::RunQtBenchmarks(argc, argv, "bits_bench");
}
