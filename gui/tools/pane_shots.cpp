// A developer's look at the parameter panes: the options pane and a channel pane on each of
// its three pages, each drawn once into DIR/<name>.png (also on the offscreen platform).
//
//   pane_shots DIR

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

#include "gui/commands/command_ids.h"
#include "gui/panes/modes_pane.h"
#include "gui/panes/options_pane.h"
#include "gui/propertygrid/property_grid.h"
#include "logic/io_wrapper.h"

namespace {

using namespace riradevir;

// Shows the widget, lets pending layout and paint events run, grabs it into DIR/<name>.png,
// reports the result on standard output and returns whether the save worked.
bool Save(QWidget& widget, const QDir& dir, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = dir.filePath(name + ".png");
  const bool saved = widget.grab().save(path, "PNG");
  QTextStream(stdout) << (saved ? "saved " : "could not save ") << path << "\n";
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without a folder argument the program prints its usage and exits with code 2.
  if (argc < 2) {
    QTextStream(stderr) << "usage: pane_shots DIR\n";
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  TIOWrapper& wrapper = *GetIOWrapper();
  bool saved = true;

  QWidget optionsHost;
  optionsHost.resize(420, 260);
  COptionsPane options(wrapper);
  options.Create(&optionsHost);
  options.resize(optionsHost.size());
  // `Save` comes before `&& saved`, so every picture is still taken after an earlier one has
  // failed.
  saved = Save(optionsHost, dir, "options") && saved;

  QWidget modesHost;
  modesHost.resize(640, 420);
  CModesPane modes(0, wrapper);
  modes.Create(&modesHost);
  modes.resize(modesHost.size());
  saved = Save(modesHost, dir, "modes_harmonic") && saved;
  // Page 1 is the modulation page; two profiles are added and the "Профиль" row is selected so the
  // picture shows a list with entries.
  modes.ModeCombo()->setCurrentIndex(1);
  modes.OnCommand(cmd::kAddProfile);
  modes.OnCommand(cmd::kAddProfile);
  modes.GridOf(CModesPane::TMode::kModulation)
      ->Select(modes.GridOf(CModesPane::TMode::kModulation)->FindItem("Профиль"));
  saved = Save(modesHost, dir, "modes_modulation") && saved;
  modes.ModeCombo()->setCurrentIndex(2);
  // The third page gets a taller host before it is drawn.
  modesHost.resize(640, 760);
  modes.resize(modesHost.size());
  saved = Save(modesHost, dir, "modes_lfm") && saved;
  // The same page is drawn a second time with the pane locked.
  modes.LockPane(true);
  saved = Save(modesHost, dir, "modes_lfm_locked") && saved;
  return saved ? 0 : 1;
}
