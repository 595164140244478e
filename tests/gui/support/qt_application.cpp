// One QApplication for every test of a GUI test program, on the offscreen platform unless
// the environment names another. It is deleted after the last test: a QApplication left to
// the end of the process leaves font caches that the leak checker reports.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class TQtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The texts as written (Russian) whatever the system's language; a test that wants
    // English installs it (gui/support/language.h).
    qputenv("RIRADEVIR_LANG", "ru");
    // QApplication keeps a reference to argc.
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new TQtApplication);

}  // namespace
