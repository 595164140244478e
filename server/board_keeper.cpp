#include "server/board_keeper.h"

#include <exception>

#include "eventlog/event_log.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/io_wrapper.h"
#include "server/instrument.h"

RIRADEVIR_LOG_SOURCE("server", "server/board_keeper.cpp")

namespace riradevir::scpi {

TBoardKeeper::TBoardKeeper(TIOWrapper& wrapper, TInstrument& instrument, std::optional<int> device,
                           std::optional<std::string> serial)
    : wrapper_(wrapper), instrument_(instrument), device_(device), serial_(std::move(serial)) {}

void TBoardKeeper::Poll() {
  // Told once a loss, whether this check or a failing command found it.
  if (wrapper_.TakeBoardUnplugged()) {
    LOG_WARN("Плата покинула шину; сервер ждёт её возвращения");
    instrument_.BoardLost();
  }
  if (wrapper_.IsConnected()) return;
  // Listing is cheap, but only worth it when the bus has changed, and now and then for a
  // backend that cannot tell.
  const std::uint64_t stamp = wrapper_.DeviceListStamp();
  if (triedOnce_ && stamp == listedStamp_ && !lastFailure_.empty() && ++idlePolls_ < kRetryPolls)
    return;
  idlePolls_ = 0;
  listedStamp_ = stamp;
  triedOnce_ = true;
  TryConnect();
}

void TBoardKeeper::TryConnect() {
  try {
    const TDeviceEntry entry = ChooseDeviceEntry(wrapper_, kNormalMode, device_, serial_);
    wrapper_.Connect(static_cast<int>(entry.deviceNumber), kNormalMode);
    // The same board again after it comes back, wherever it is plugged in.
    if (!entry.serial.empty()) {
      serial_ = entry.serial;
      device_.reset();
    }
    instrument_.SetBoard(entry);
    lastFailure_.clear();
    LOG_INFO("Сервер подключён к плате ", entry.name, " ", entry.serial);
  } catch (const std::exception& e) {
    try {
      wrapper_.Disconnect();
    } catch (const std::exception&) {
      // The first failure is the one to report.
    }
    if (e.what() != lastFailure_) LOG_WARN("Сервер не подключился к плате: ", e.what());
    lastFailure_ = e.what();
  }
}

}  // namespace riradevir::scpi
