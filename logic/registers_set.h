#pragma once
// A board's register set: every register instance of the chip map, found by
// (register id, channel, profile).

#include <cstdint>
#include <map>
#include <memory>

#include "logic/register.h"

namespace riradevir {

// (id, channel, profile) packed as channel << 16 | profile << 8 | id, one byte each, so
// that -1 takes the byte 0xFF.
class TRegisterKey {
 public:
  constexpr TRegisterKey(int id, int channel, int profile)
      : packed_(static_cast<std::int32_t>((static_cast<std::uint32_t>(channel) & 0xFFU) << 16 |
                                          (static_cast<std::uint32_t>(profile) & 0xFFU) << 8 |
                                          (static_cast<std::uint32_t>(id) & 0xFFU))) {}

  constexpr std::int32_t Packed() const { return packed_; }
  constexpr auto operator<=>(const TRegisterKey&) const = default;

 private:
  std::int32_t packed_;
};

class TRegistersSet {
 public:
  // Builds every register of the chip map with its fields; they talk to the board through
  // the layer `source` gives (none: every board call fails as on a closed link).
  explicit TRegistersSet(TLayerSource* source = nullptr);
  TRegistersSet(const TRegistersSet&) = delete;
  TRegistersSet& operator=(const TRegistersSet&) = delete;

  // Throws "Такой регистр уже есть" when the key is taken; the first register stays.
  TRegister Add(std::uint16_t address, int access, int id, int channel, int profile);
  // Throw "Регистр не найден" for a key outside the map.
  TRegister Get(TRegisterKey key) const;
  TRegister Get(int id, int channel, int profile) const { return Get({id, channel, profile}); }

  std::size_t Size() const { return registers_.size(); }

 private:
  TLayerSource* source_;
  std::map<TRegisterKey, TRegister> registers_;
};

// The default board's set (board_context.h), built completely on the first call.
std::shared_ptr<TRegistersSet> GetRegistersSet();
// Test-only: drops the default board's set so that the next call builds a new one.
void ResetRegistersSetForTests();

}  // namespace riradevir
