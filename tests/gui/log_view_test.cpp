// The event-log view: records reach the table in order on the timer, the oldest go beyond
// the ring's capacity, the level and text filters, pause, clear, copy, the fixed-width
// traffic lines, and the view lets go of the log when it goes.

#include "gui/views/log_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontDatabase>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <algorithm>

#include "eventlog/event_log.h"
#include "gui/views/log_table_model.h"
#include "support/gui_test_support.h"

namespace riradevir::testing {
namespace {

const std::string kLayer = MakeLogPosition("logic/io_layer.cpp", 117);
const std::string kWrapper = MakeLogPosition("logic/io_wrapper.cpp", 40);

class LogViewTest : public TGuiTest {
 protected:
  // Records written by the tests go to a file in the fixture's folder rather than to the default
  // destination.
  LogViewTest() {
    InitEventLog("RiraDevir", "dest=file://" + (folder.Path() / "Events.log").string());
  }

  // Writes five records at the levels Info, Debug, Debug, Warning and Error. The two Debug
  // messages are byte traffic lines ("W …", "R …"), which the table draws in the fixed-width font.
  void WriteSample() {
    WriteLogRecord(LogLevel::Info, "io_layer", kLayer, "Открываем девайс");
    WriteLogRecord(LogLevel::Debug, "io_layer", kLayer, "W 10 00 0A");
    WriteLogRecord(LogLevel::Debug, "io_layer", kLayer, "R 12 34");
    WriteLogRecord(LogLevel::Warning, "io_wrapper", kWrapper, "Нет ответа");
    WriteLogRecord(LogLevel::Error, "io_wrapper", kWrapper, "Invalid handle");
  }
  QStringList Column(CLogView& view, int column) {
    QStringList texts;
    CLogTableModel* model = view.Model();
    for (int row = 0; row < model->rowCount(); ++row) {
      texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
    }
    return texts;
  }
  QStringList Messages(CLogView& view) { return Column(view, CLogTableModel::kMessageColumn); }
  // Writes count Debug records whose messages are the numbers from from to from + count − 1, so
  // the row texts show which records survived.
  void Write(int count, int from = 0) {
    for (int i = from; i < from + count; ++i) {
      WriteLogRecord(LogLevel::Debug, "io_layer", kLayer, std::to_string(i));
    }
  }
};

TEST_F(LogViewTest, RecordsReachTheTableInOrderOnTheTimer) {
  CLogView view;
  WriteSample();
  EXPECT_EQ(view.Model()->rowCount(), 0);  // nothing is drawn inside the statement
  // The wait keeps processing events for up to 2000 ms, so the view's pull timer gets a chance to
  // fire.
  QTRY_COMPARE_WITH_TIMEOUT(view.Model()->rowCount(), 5, 2000);
  EXPECT_EQ(Messages(view), QStringList({"Открываем девайс", "W 10 00 0A", "R 12 34", "Нет ответа",
                                         "Invalid handle"}));
  EXPECT_EQ(Column(view, CLogTableModel::kLevelColumn),
            QStringList({"Информация", "Отладка", "Отладка", "Предупреждение", "Ошибка"}));
  EXPECT_EQ(Column(view, CLogTableModel::kPositionColumn)[0],
            QString::fromStdString(kLayer).trimmed());
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$")
                  .match(Column(view, CLogTableModel::kTimeColumn)[0])
                  .hasMatch());

  // Bytes in a fixed-width font, words in the table's own.
  const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  auto fontOf = [&](int row) {
    return view.Model()
        ->data(view.Model()->index(row, CLogTableModel::kMessageColumn), Qt::FontRole)
        .value<QFont>();
  };
  EXPECT_EQ(fontOf(1).family(), fixedFamily);
  EXPECT_EQ(fontOf(2).family(), fixedFamily);
  // The Info row has no FontRole value, and an invalid variant leaves the table's own font in
  // place.
  EXPECT_FALSE(view.Model()
                   ->data(view.Model()->index(0, CLogTableModel::kMessageColumn), Qt::FontRole)
                   .isValid());
}

TEST_F(LogViewTest, KeepsTheNewestRecordsAndCountsTheMissedOnes) {
  // The ring holds 5 records. After 8 writes, records 0–2 are overwritten, so 3 are missed. The
  // next 3 writes (8–10) arrive after a pull, so the ring loses nothing the view had not seen and
  // the count stays 3. The table trims itself to 5 rows without counting the rows it drops.
  CLogView view(std::make_shared<TLogRing>(5));
  Write(8);
  view.Pull();
  EXPECT_EQ(Messages(view), QStringList({"3", "4", "5", "6", "7"}));
  EXPECT_EQ(view.MissedCount(), 3u);
  Write(3, 8);
  view.Pull();
  EXPECT_EQ(Messages(view), QStringList({"6", "7", "8", "9", "10"}));
  EXPECT_EQ(view.MissedCount(), 3u);

  // A burst far beyond the ring: the newest 10,000 stay, the table keeps up in one pull.
  CLogView full;
  // With a capacity of 10,000, writing 25,000 records loses 0–14999. That gives 15,000 missed
  // records, and the table runs from 15000 to 24999.
  Write(25000);
  full.Pull();
  EXPECT_EQ(full.Model()->rowCount(), static_cast<int>(TLogRing::kDefaultCapacity));
  EXPECT_EQ(Messages(full).front(), "15000");
  EXPECT_EQ(Messages(full).back(), "24999");
  EXPECT_EQ(full.MissedCount(), 15000u);
  // While records flood in, news is taken less often; a trickle brings the pace back.
  EXPECT_EQ(full.PullInterval(), CLogView::kFloodPullIntervalMs);
  Write(3);
  full.Pull();
  EXPECT_EQ(full.PullInterval(), CLogView::kPullIntervalMs);
}

TEST_F(LogViewTest, FiltersByLevelAndText) {
  CLogView view;
  WriteSample();
  view.Pull();

  struct Case {
    const char* what;
    std::vector<LogLevel> hidden;
    QString text;
    QStringList messages;
  };
  const Case cases[] = {
      {"debug off", {LogLevel::Debug}, "", {"Открываем девайс", "Нет ответа", "Invalid handle"}},
      {"errors only", {LogLevel::Debug, LogLevel::Info, LogLevel::Warning}, "", {"Invalid handle"}},
      {"text in any case", {}, "HANDLE", {"Invalid handle"}},
      {"cyrillic in any case", {}, "ОТКРЫВАЕМ", {"Открываем девайс"}},
      {"text in the position", {}, "io_wrapper", {"Нет ответа", "Invalid handle"}},
      {"both", {LogLevel::Error}, "io_wrapper", {"Нет ответа"}},
      {"nothing matches", {}, "zzz", {}},
  };
  // All four level actions and the text are set on every case, so no state carries over from the
  // case before.
  for (const Case& c : cases) {
    for (LogLevel level : {LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
      // A level is hidden when it appears in the case's list; its action is unchecked.
      const bool hide = std::find(c.hidden.begin(), c.hidden.end(), level) != c.hidden.end();
      view.LevelAction(level)->setChecked(!hide);
    }
    view.TextFilter()->setText(c.text);
    EXPECT_EQ(Messages(view), c.messages) << c.what;
  }

  // New records meet the filter in force; lifting it brings back what was kept.
  view.TextFilter()->setText("девайс");
  // Only the first record matches the active filter. After the filter is cleared, 7 rows show (5
  // from the sample and 2 new), so the filtered-out record was kept, not dropped.
  WriteLogRecord(LogLevel::Info, "io_layer", kLayer, "Закрываем девайс");
  WriteLogRecord(LogLevel::Info, "io_layer", kLayer, "Ставим таймаут");
  view.Pull();
  EXPECT_EQ(Messages(view), QStringList({"Открываем девайс", "Закрываем девайс"}));
  view.TextFilter()->clear();
  EXPECT_EQ(view.Model()->rowCount(), 7);
}

TEST_F(LogViewTest, PauseClearAndCopy) {
  CLogView view;
  // While paused, Pull moves nothing into the table, though the records stay pending.
  view.SetPaused(true);
  WriteSample();
  view.Pull();
  EXPECT_EQ(view.Model()->rowCount(), 0);
  view.SetPaused(false);  // catches up at once
  EXPECT_EQ(view.Model()->rowCount(), 5);

  // Rows 3 and then 1 are selected. The clipboard still lists them in table order, row 1 first,
  // each as RowText with the level, position and message separated by tabs.
  view.Table()->selectionModel()->select(view.Model()->index(3, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.Table()->selectionModel()->select(view.Model()->index(1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.CopyAction()->trigger();
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 3);  // two rows and the final line end
  EXPECT_EQ(lines[0], view.Model()->RowText(1));
  EXPECT_TRUE(
      lines[0].endsWith("\tОтладка\t" + QString::fromStdString(kLayer).trimmed() + "\tW 10 00 0A"));
  EXPECT_TRUE(lines[1].endsWith("\tНет ответа"));

  // Clearing also moves past the records already received, so the Pull that follows brings none of
  // them back; only later records appear.
  view.ClearAction()->trigger();
  EXPECT_EQ(view.Model()->rowCount(), 0);
  view.Pull();
  EXPECT_EQ(view.Model()->rowCount(), 0);  // what was cleared stays away
  WriteLogRecord(LogLevel::Info, "io_layer", kLayer, "после очистки");
  view.Pull();
  EXPECT_EQ(Messages(view), QStringList({"после очистки"}));
}

TEST_F(LogViewTest, LetsGoOfTheLogWhenItGoes) {
  // The shared pointer keeps the ring alive after the view is gone, so its sequence can still be
  // read.
  std::shared_ptr<TLogRing> ring;
  {
    CLogView view;
    ring = view.Ring();
    WriteSample();
  }
  const std::uint64_t received = ring->LastSequence();
  // The ring received all five records written while the view existed.
  EXPECT_EQ(received, 5u);
  WriteSample();
  // Records written after the view is destroyed no longer reach the ring, so the view detached it
  // from the log when it went.
  EXPECT_EQ(ring->LastSequence(), received);
}

}  // namespace
}  // namespace riradevir::testing
