// Two boards in one process, each in its own context over its own virtual board: worked from
// two threads at once, each board's traffic its own (its register values, its records in the
// one event log), and one board's loss touching nothing of the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/error_of.h"
#include "eventlog/event_log.h"
#include "logic/board_context.h"
#include "logic/chip_ids.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "sim/composite_backend.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"
#include "testing/process_state.h"

namespace riradevir {
namespace {

using testing::ErrorOf;

class TwoBoards : public ::testing::Test {
 protected:
  TwoBoards() {
    // The log file name carries the process id, and the file is removed both before the test and
    // after it, so Log() only ever sees this test's records.
    logPath_ = std::filesystem::temp_directory_path() /
               ("two_boards_test_" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(logPath_);
    InitEventLog("RiraDevir", "dest=file://" + logPath_.string());
    std::vector<std::shared_ptr<TUsbBackend>> parts;
    // Two separate virtual backends with one board each, given the serials VirtualBoardSerial(0)
    // and (1), which the tests expect as VB000001 and VB000002.
    for (unsigned i = 0; i < 2; ++i) {
      sim::TBoardConfig config;
      config.serialNumber = sim::VirtualBoardSerial(i);
      auto part = std::make_shared<sim::TVirtualUsbBackend>();
      boards_.push_back(part->AddBoard(config));
      parts.push_back(std::move(part));
    }
    // One backend lists both, as a bench's bus does; each context opens its own board on it.
    backend_ = std::make_shared<sim::TCompositeUsbBackend>(std::move(parts));
  }
  ~TwoBoards() override {
    // The contexts are closed here, before the log file is removed; left to member destruction,
    // they would only go after this body had run.
    contexts_.clear();
    std::filesystem::remove(logPath_);
  }

  // A context connected to the board of `serial`.
  TBoardContext& Open(const std::string& serial) {
    // Each context lives in its own unique_ptr, so the reference returned stays valid when a later
    // Open makes the vector grow.
    auto& context = *contexts_.emplace_back(std::make_unique<TBoardContext>(backend_));
    context.SetLogName(serial);
    // The connection is made inside a TCall on this context, as every board call in these tests
    // is.
    TBoardContext::TCall call(context);
    // ChooseDevice turns the serial into the device number that Connect needs.
    context.Wrapper().Connect(ChooseDevice(context.Wrapper(), kNormalMode, {}, serial),
                              kNormalMode);
    return context;
  }

  std::string Log() const {
    std::ifstream in(logPath_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Declared first, so it is destroyed last, after all the contexts.
  TFreshProcessState fresh_;
  std::filesystem::path logPath_;
  std::vector<std::shared_ptr<sim::TVirtualBoard>> boards_;
  std::shared_ptr<TUsbBackend> backend_;
  std::vector<std::unique_ptr<TBoardContext>> contexts_;
};

TEST_F(TwoBoards, ListedWithTheirSerialsAndChosenByThem) {
  TBoardContext context(backend_);
  const auto entries = context.Wrapper().GetDeviceEntries(kNormalMode);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].serial, "VB000001");
  EXPECT_EQ(entries[1].serial, "VB000002");
  // VB000002 is the second entry of the list, so it resolves to device 1; an unknown serial throws
  // with the serial in the message.
  EXPECT_EQ(ChooseDevice(context.Wrapper(), kNormalMode, {}, "VB000002"), 1);
  EXPECT_EQ(ErrorOf([&] { ChooseDevice(context.Wrapper(), kNormalMode, {}, "VB000009"); }),
            "Нет отладочной платы с серийным номером VB000009.");
}

TEST_F(TwoBoards, WorkedFromTwoThreadsEachKeepsItsOwnTraffic) {
  TBoardContext& first = Open("VB000001");
  TBoardContext& second = Open("VB000002");
  // Each thread cycles through 16 values over 200 iterations; the last one, i = 199, leaves base +
  // 7 behind, that is 0x1237 and 0x4567.
  const auto work = [](TBoardContext& context, std::uint16_t base) {
    for (std::uint16_t i = 0; i < 200; ++i) {
      TBoardContext::TCall call(context);
      const TRegister reg = context.Registers().Get(reg::LS_Ph1, 0, kNoProfile);
      reg->Write(static_cast<std::uint16_t>(base + (i & 0xF)));
      // An ASSERT failing here leaves only the lambda, so that thread stops while the other one
      // goes on.
      ASSERT_EQ(reg->Read(false), base + (i & 0xF));
    }
  };
  std::thread a(work, std::ref(first), std::uint16_t{0x1230});
  std::thread b(work, std::ref(second), std::uint16_t{0x4560});
  a.join();
  b.join();

  // Both boards use the same chip map, so one address serves to check both.
  const auto address = first.Registers().Get(reg::LS_Ph1, 0, kNoProfile)->GetAddress();
  EXPECT_EQ(boards_[0]->Chip().Held(address), 0x1230 + (199 & 0xF));
  EXPECT_EQ(boards_[1]->Chip().Held(address), 0x4560 + (199 & 0xF));

  // Every record of a transfer names its board, and only its own board's values.
  std::istringstream lines(Log());
  int named[2] = {0, 0};
  for (std::string line; std::getline(lines, line);) {
    // Only write records are checked; every one has to carry exactly one of the two serials.
    if (line.find("] W ") == std::string::npos) continue;
    const bool one = line.find("[VB000001] W ") != std::string::npos;
    const bool two = line.find("[VB000002] W ") != std::string::npos;
    ASSERT_TRUE(one != two) << line;
    ++named[one ? 0 : 1];
  }
  // The bound of 400 is twice the 200 iterations, each of which does one register write and one
  // read.
  EXPECT_GE(named[0], 400);
  EXPECT_GE(named[1], 400);
}

TEST_F(TwoBoards, OneUnpluggedTheOtherGoesOn) {
  TBoardContext& first = Open("VB000001");
  TBoardContext& second = Open("VB000002");
  // Only the first board goes away, and it happens after both contexts are connected.
  boards_[0]->Unplug();
  const auto read = [](TBoardContext& context) {
    TBoardContext::TCall call(context);
    return context.Registers().Get(reg::LS_Ph1, 0, kNoProfile)->Read(false);
  };
  EXPECT_THROW(read(first), TBoardUnpluggedError);
  EXPECT_TRUE(first.Wrapper().TakeBoardUnplugged());
  EXPECT_NO_THROW(read(second));
  EXPECT_FALSE(second.Wrapper().TakeBoardUnplugged());
  EXPECT_TRUE(second.Wrapper().IsConnected());
}

// With one board the records are as they always were.
TEST_F(TwoBoards, OneBoardAloneIsNotNamed) {
  TBoardContext& only = Open("VB000002");
  {
    TBoardContext::TCall call(only);
    only.Registers().Get(reg::LS_Ph1, 0, kNoProfile)->Read(false);
  }
  const std::string log = Log();
  // A transfer record is written, but with one board open it carries no serial tag, even though
  // Open gave the context a log name.
  EXPECT_NE(log.find(" W "), std::string::npos);
  EXPECT_EQ(log.find("[VB0"), std::string::npos);
}

}  // namespace
}  // namespace riradevir
