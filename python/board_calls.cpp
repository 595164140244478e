/*
 * Hands out one USB backend per bus description and counts which boards on each backend are
 * claimed. SharedBus caches backends weakly, so a bus lives only while something holds it.
 * TBoardClaim registers a board key when it is constructed and drops it when it is destroyed, and
 * Held looks keys up in that register.
 */
#include "python/board_calls.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "sim/startup_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir::python {

std::shared_ptr<TUsbBackend> SharedBus(const std::optional<std::string>& virtualBoard) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<TUsbBackend>> buses;
  // The words pick the key: virtualBoard "a" gives "virtual:a"; without it, the environment
  // variable's text follows "startup:", and that text is empty when the variable is unset.
  std::string key;
  if (virtualBoard) {
    key = "virtual:" + *virtualBoard;
  } else {
    const char* words = std::getenv(sim::kVirtualBoardVariable);
    key = std::string("startup:") + (words ? words : "");
  }
  std::lock_guard lock(mutex);
  // A live bus for the key is reused; an absent or expired one is replaced by a new backend stored
  // under the same key.
  if (auto bus = buses[key].lock()) return bus;
  auto bus =
      virtualBoard ? sim::MakeVirtualUsbBackend(*virtualBoard) : sim::MakeStartupUsbBackend();
  buses[key] = bus;
  return bus;
}

namespace {

std::mutex claimsMutex;
std::map<const TUsbBackend*, std::map<std::string, int>>& Claims() {
  // Allocated and never deleted, so the map outlives static destruction.
  static auto* claims = new std::map<const TUsbBackend*, std::map<std::string, int>>;
  return *claims;
}

// A board by its serial number; one without, by its place on the bus.
std::string KeyOf(const TDeviceEntry& entry) {
  return entry.serial.empty() ? "#" + std::to_string(entry.deviceNumber) : entry.serial;
}

}  // namespace

TBoardClaim::TBoardClaim(const std::shared_ptr<TUsbBackend>& bus, const TDeviceEntry& entry)
    : bus_(bus.get()), key_(KeyOf(entry)) {
  std::lock_guard lock(claimsMutex);
  // A count above one means another claim already holds this key, so the count is put back before
  // throwing.
  if (++Claims()[bus_][key_] > 1) {
    --Claims()[bus_][key_];
    bus_ = nullptr;
    throw TBoardHeldError("board " + (entry.serial.empty() ? key_ : "'" + entry.serial + "'") +
                          " is open in another Board of this process");
  }
}

TBoardClaim::TBoardClaim(TBoardClaim&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), key_(std::move(other.key_)) {}

TBoardClaim& TBoardClaim::operator=(TBoardClaim&& other) noexcept {
  if (this != &other) {
    // The old claim moves into a local that releases it when the block ends.
    TBoardClaim dropped(std::move(*this));
    bus_ = std::exchange(other.bus_, nullptr);
    key_ = std::move(other.key_);
  }
  return *this;
}

TBoardClaim::~TBoardClaim() {
  if (bus_ == nullptr) return;
  std::lock_guard lock(claimsMutex);
  auto& keys = Claims()[bus_];
  // Zero-count keys and empty buses are erased, so Held's lookup finds only boards that are held.
  if (--keys[key_] == 0) keys.erase(key_);
  if (keys.empty()) Claims().erase(bus_);
}

bool TBoardClaim::Held(const std::shared_ptr<TUsbBackend>& bus, const TDeviceEntry& entry) {
  std::lock_guard lock(claimsMutex);
  const auto found = Claims().find(bus.get());
  return found != Claims().end() && found->second.count(KeyOf(entry)) != 0;
}

}  // namespace riradevir::python
