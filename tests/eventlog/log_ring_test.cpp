// The in-process view of the log: the ring sees what passes the filter, in order, beside an
// unchanged destination, keeps the newest records and tells a reader what it missed.
#include "eventlog/log_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

namespace riradevir {
namespace {

using testing_log::LogTest;

// Built once, so every sample record carries the same 20-character position that the ring entries
// are compared with.
const std::string kPosition = MakeLogPosition("logic/io_layer.cpp", 117);

// Writes through WriteLogRecord without the macros; with the filter -D(register) used below, the
// debug record of tag "register" is the only one filtered out.
void WriteSample() {
  WriteLogRecord(LogLevel::Info, "io_layer", kPosition, "Открываем девайс");
  WriteLogRecord(LogLevel::Debug, "io_layer", kPosition, "W 10 00 0A");
  WriteLogRecord(LogLevel::Debug, "register", kPosition, "filtered out");
  WriteLogRecord(LogLevel::Error, "io_layer", kPosition, "Invalid handle");
}

// The lines of a log file without their time field, which differs between runs.
std::vector<std::string> LinesWithoutTime(const std::filesystem::path& path) {
  std::vector<std::string> lines = testing_log::SplitLines(testing_log::ReadBytes(path));
  // Drops "HH:MM:SS ", the eight time characters and the blank after them.
  for (std::string& line : lines) line.erase(0, 9);
  return lines;
}

std::vector<std::string> Messages(const std::vector<TLogEntryPtr>& entries) {
  std::vector<std::string> messages;
  for (const auto& entry : entries) messages.push_back(entry->message);
  return messages;
}

class LogRingTest : public LogTest {
 protected:
  // The observer survives ResetEventLogForTests, so it is removed here before the base reset;
  // otherwise it would go on receiving records in later tests.
  void TearDown() override {
    RemoveLogObserver(ring.get());
    LogTest::TearDown();
  }
  std::shared_ptr<TLogRing> ring = std::make_shared<TLogRing>();
};

TEST_F(LogRingTest, SeesWhatPassesTheFilterBesideAnUnchangedFile) {
  const std::string setup = " filter=[-D(register)]";
  InitEventLog("RiraDevir", "dest=file://" + (dir_ / "alone.log").string() + setup);
  WriteSample();

  // The ring is added after the first sample, so it sees only the second; alone.log, written with
  // no observer, is the reference for observed.log.
  AddLogObserver(ring);
  InitEventLog("RiraDevir", "dest=file://" + (dir_ / "observed.log").string() + setup);
  const auto before = std::chrono::system_clock::now();
  WriteSample();

  EXPECT_EQ(LinesWithoutTime(dir_ / "observed.log"), LinesWithoutTime(dir_ / "alone.log"));
  const TLogRing::TNews news = ring->Since(0);
  EXPECT_EQ(news.dropped, 0u);
  ASSERT_EQ(Messages(news.entries),
            (std::vector<std::string>{"Открываем девайс", "W 10 00 0A", "Invalid handle"}));
  const std::vector<LogLevel> levels{LogLevel::Info, LogLevel::Debug, LogLevel::Error};
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // The ring numbers what it receives from 1 in arrival order, so the filtered-out record leaves
    // no gap.
    EXPECT_EQ(news.entries[i]->sequence, i + 1);
    EXPECT_EQ(news.entries[i]->level, levels[i]);
    EXPECT_EQ(news.entries[i]->position, kPosition);
    EXPECT_GE(news.entries[i]->time, before);
  }
}

TEST_F(LogRingTest, OutlivesResetsUntilRemoved) {
  AddLogObserver(ring);
  ResetEventLogForTests();
  InitEventLog("RiraDevir", "dest=no");
  WriteLogRecord(LogLevel::Warning, "io_wrapper", kPosition, "kept");
  // Records reached the ring with destination "no" and after a reset; only removal stops them.
  RemoveLogObserver(ring.get());
  WriteLogRecord(LogLevel::Warning, "io_wrapper", kPosition, "after removal");
  RemoveLogObserver(ring.get());  // a second removal is harmless
  EXPECT_EQ(Messages(ring->Since(0).entries), std::vector<std::string>{"kept"});
}

TEST(LogRing, DropsTheOldestAndReportsWhatAReaderMissed) {
  // Capacity 3 and five pushes: the ring keeps 3, 4 and 5 and numbers entries itself, so
  // LastSequence is 5.
  TLogRing ring(3);
  for (int i = 1; i <= 5; ++i) {
    const std::string message = std::to_string(i);
    ring.Push({{}, LogLevel::Info, "tag", "position", message, {}});
  }
  EXPECT_EQ(ring.Size(), 3u);
  EXPECT_EQ(ring.LastSequence(), 5u);

  struct Case {
    std::uint64_t after;
    std::vector<std::string> messages;
    std::uint64_t dropped;
  };
  // Since(after) returns the kept entries newer than after and counts the older ones evicted from
  // that range: after 0 misses 1 and 2, so dropped is 2; after 1 misses only 2.
  const Case cases[] = {
      {0, {"3", "4", "5"}, 2},
      {1, {"3", "4", "5"}, 1},
      {3, {"4", "5"}, 0},
      {5, {}, 0},
      {9, {}, 0},  // a reader ahead of the ring gets nothing
  };
  for (const Case& c : cases) {
    const TLogRing::TNews news = ring.Since(c.after);
    EXPECT_EQ(Messages(news.entries), c.messages) << "after " << c.after;
    EXPECT_EQ(news.dropped, c.dropped) << "after " << c.after;
  }
}

// Writers on several threads and a reader polling meanwhile: every record is either read
// or counted as dropped, each writer's records stay in its order.
TEST_F(LogRingTest, ReaderKeepsUpWithWritersOnOtherThreads) {
  constexpr int kWriters = 4;
  constexpr int kRecordsEach = 5000;
  // A 1000-entry ring against 20000 records makes dropping likely while the reader polls; this
  // ring replaces the default one before it is added, so TearDown removes the right one.
  ring = std::make_shared<TLogRing>(1000);
  AddLogObserver(ring);
  InitEventLog("RiraDevir", "dest=no");

  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      for (int i = 0; i < kRecordsEach; ++i) {
        WriteLogRecord(LogLevel::Debug, "io_layer", kPosition,
                       std::to_string(w) + " " + std::to_string(i));
      }
    });
  }
  std::uint64_t seen = 0;
  std::uint64_t received = 0;
  std::uint64_t dropped = 0;
  std::vector<int> lastOfWriter(kWriters, -1);
  // seen holds the newest sequence read and is passed back as the next after, so no entry is read
  // twice.
  auto read = [&] {
    const TLogRing::TNews news = ring->Since(seen);
    dropped += news.dropped;
    for (const auto& entry : news.entries) {
      // Only the first entry of a batch may jump, by the dropped count: with seen 10 and dropped 5
      // it must be 16, and each later one follows by one.
      EXPECT_EQ(entry->sequence, seen + 1 + (entry == news.entries.front() ? news.dropped : 0));
      seen = entry->sequence;
      ++received;
      const int writer = std::stoi(entry->message);
      const int index = std::stoi(entry->message.substr(entry->message.find(' ') + 1));
      // Each message is "writer index", so per writer the indexes read must rise even when some
      // records are dropped.
      EXPECT_GT(index, lastOfWriter[writer]);
      lastOfWriter[writer] = index;
    }
  };
  for (int polls = 0; polls < 200; ++polls) read();
  for (auto& writer : writers) writer.join();
  // One last read after the joins collects what the writers left, so every record ends up either
  // received or dropped.
  read();
  EXPECT_EQ(received + dropped, std::uint64_t{kWriters} * kRecordsEach);
  EXPECT_EQ(seen, ring->LastSequence());
}

}  // namespace
}  // namespace riradevir
