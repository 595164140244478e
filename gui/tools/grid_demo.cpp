// A developer's look at the property grid: one grid with every row kind. Edits are printed
// as the owning pane would receive them. With "--grab FILE" the window is drawn once into
// FILE (PNG) and the program ends, which also works on the offscreen platform.

#include <QApplication>
#include <QPixmap>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "gui/items/item_amplitude.h"
#include "gui/items/item_button.h"
#include "gui/items/item_factories.h"
#include "gui/items/item_number_hex.h"
#include "gui/items/item_quantities.h"
#include "gui/propertygrid/grid_item_bool.h"
#include "gui/propertygrid/grid_item_double.h"
#include "gui/propertygrid/grid_item_enum.h"
#include "gui/propertygrid/grid_item_number.h"
#include "gui/propertygrid/property_grid.h"

namespace {

using namespace riradevir;

// What the rows are bound to, as a pane would own it.
struct TDemoData {
  // Each field is the storage that one row reads and writes through its pointer; these initial
  // values are what the rows show when the window opens.
  std::int32_t ddsControl = 0;
  std::int32_t dac1 = 1;
  double clock = 100;
  double frequency = 10;
  double phase = 0;
  double amplitude = 50;
  double duration = 100;
  std::int32_t autoRepeat = 1;
  std::int32_t cmpOn = 1;
  std::int32_t dac2On = 0;
  std::int32_t cmx = 0x1A;
  std::int32_t scale = 0;
  double gain = 1.25;
  QString note = "Проба";
};

// Rows keep pointers into `data`, so `data` must outlive the grid; in `main` it is declared first
// and therefore destroyed after the grid.
void Fill(CPropertyGrid& grid, TDemoData& data) {
  CPropertyGridCategory* general = grid.AddCategory("Общие настройки");
  auto* dds = general->AddChildItem(
      std::make_unique<CPropertyGridItemEnum>("Управление ЦВС", 0, &data.ddsControl));
  // `AddChoice` returns the item, so choices chain; selecting a choice stores its number (0 or 1)
  // in `ddsControl`.
  dds->AddChoice("Микроконтроллер", 0).AddChoice("Внешние входы", 1);
  dds->SetDescription("Кто управляет входами синтезатора.");
  AddFrequencyItem(general, "Тактовая частота, MHz", &data.clock, "");
  auto* dac =
      general->AddChildItem(std::make_unique<CPropertyGridItemBool>("ЦАП 1-го канала", &data.dac1));
  dac->SetTrueFalseText("Включен", "Отключен");
  // This row has a caption and a fixed text but no bound field, so there is nothing an edit could
  // change.
  auto* locked = general->AddChildItem(
      std::make_unique<CPropertyGridItem>("Только чтение", "нельзя изменить"));
  locked->SetReadOnly(true);
  general->AddChildItem(std::make_unique<CPropertyGridItem>("Текст", "", &data.note));
  general->AddChildItem(std::make_unique<CPropertyGridItemDouble>("Число", 0, "%.3f", &data.gain));
  general->Expand();

  CPropertyGridCategory* lfm = grid.AddCategory("ЛЧМ");
  auto* stage = lfm->AddChildItem(std::make_unique<CPropertyGridPlainItem>("Стадия 1"));
  // The helper returns the row it adds, so its display format can be overridden here with nine
  // decimals.
  AddFrequencyItem(stage, "Начальная частота, MHz", &data.frequency, "")->SetFormat("%.9f");
  AddTimeIntItem(stage, "Длительность, us", &data.duration, "", -6);
  AddAmplitudeItem(stage, "Амплитуда, {%, dB}", &data.amplitude, "");
  AddPhaseItem(stage, "Начальная фаза, deg", &data.phase, "");
  auto* repeat = lfm->AddChildItem(
      std::make_unique<CPropertyGridItemEnum>("Циклическое повторение", 0, &data.autoRepeat));
  // The listed order need not follow the values: "Включено" stores 1 and comes first, and
  // `autoRepeat` starts at 1, so it shows at start.
  repeat->AddChoice("Включено", 1).AddChoice("Отключено", 0);
  auto* correction = lfm->AddChildItem(
      std::make_unique<CPropertyGridItemNumber>("Масштаб диапазона коррекции", 0, &data.scale));
  correction->SetDescription("Целое число, десятичное.");
  stage->Expand();
  lfm->Expand();

  CPropertyGridCategory* ctr = grid.AddCategory("Регистр CTR");
  // `label` is a `const char*` caption and `flag` the field it is bound to; both rows are drawn as
  // check boxes.
  for (auto [label, flag] :
       {std::pair{"[14] CMP_on", &data.cmpOn}, std::pair{"[13] DAC2_on", &data.dac2On}}) {
    auto* check = ctr->AddChildItem(std::make_unique<CPropertyGridItemBool>(label, flag));
    check->SetCheckBoxStyle(true);
  }
  // The hex row takes `cmx` both as its starting value and as the field it writes back to.
  auto* cmx = ctr->AddChildItem(std::make_unique<CItemNumberHex>("[4:0] cmx", data.cmx, &data.cmx));
  // A value that differs from the last full update is drawn bold.
  cmx->SetDefaultValue("0x00");
  ctr->Expand();

  CPropertyGridCategory* clr = grid.AddCategory("Регистр CLR");
  AddButtonItem(clr, "[5] LS2_start", "Установить", "Запуск второго канала.");
  AddButtonItem(clr, "[4] LS1_start", "Установить", "Запуск первого канала.");
  clr->AddChildItem(std::make_unique<CCustomItemButton>("", "Кнопка на всю строку", true, false));
  clr->Expand();

  grid.SetHighlightChangedValues(true);
  grid.SetCaptionWidthRatio(0.6);
  // Starts with the first row of the first category selected.
  grid.Select(dds);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // `indexOf` gives -1 when "--grab" is absent, which the check below treats as a normal
  // interactive run.
  const qsizetype grabAt = args.indexOf("--grab");

  TDemoData data;
  CPropertyGrid grid;
  grid.setWindowTitle("Сетка свойств");
  grid.resize(520, 720);
  Fill(grid, data);
  QTextStream out(stdout);
  // Every edit prints its notify code, the row's caption and its new value; the handler always
  // returns 0.
  grid.SetNotifyHandler([&out](int code, CPropertyGridItem* item) {
    out << "notify " << code << ": " << item->Caption() << " = " << item->Value() << Qt::endl;
    return 0;
  });
  grid.show();

  // "--grab" needs a file name after it; without one the demo just runs.
  if (grabAt >= 0 && grabAt + 1 < args.size()) {
    const QString file = args[grabAt + 1];
    // The 200 ms delay lets the window show and lay out first; capturing by reference is sound
    // because `app.exec()` runs in this same scope.
    QTimer::singleShot(200, &app, [&] {
      // Show an open in-place editor in the picture too.
      grid.activateWindow();
      grid.setFocus();
      grid.Select(grid.FindItem("Тактовая частота, MHz"));
      // Processes pending events so the selection and its editor are drawn before the grab.
      QApplication::processEvents();
      const bool saved = grid.grab().save(file, "PNG");
      // Ends the event loop with 1 when the PNG could not be written.
      app.exit(saved ? 0 : 1);
    });
  }
  return app.exec();
}
