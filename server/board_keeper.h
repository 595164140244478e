#pragma once
// Keeps the server's board connected: connects when the board is there, notices when it leaves
// the bus (as the window does, without a word to the board) and connects again when it is back,
// to the same board by its serial number.

#include <cstdint>
#include <optional>
#include <string>

namespace riradevir {
class TIOWrapper;
}

namespace riradevir::scpi {

class TInstrument;

class TBoardKeeper {
 public:
  TBoardKeeper(TIOWrapper& wrapper, TInstrument& instrument, std::optional<int> device,
               std::optional<std::string> serial);
  // Called at start and then a few times a second from the server's thread.
  void Poll();

 private:
  void TryConnect();

  TIOWrapper& wrapper_;
  TInstrument& instrument_;
  std::optional<int> device_;
  std::optional<std::string> serial_;
  std::string lastFailure_;  // logged once, not at every try
  std::uint64_t listedStamp_ = 0;
  bool triedOnce_ = false;
  static constexpr int kRetryPolls = 8;
  int idlePolls_ = 0;
};

}  // namespace riradevir::scpi
