#pragma once
// A chip register and its bit fields. A register reads and writes itself on the board
// through its board's layer I/O and keeps the last value that went to or came from the board.

#include <cstdint>
#include <map>
#include <memory>

#include "logic/bit_utils.h"

namespace riradevir {

// Access flags of a register.
constexpr int AccessRead = 1;
constexpr int AccessWrite = 2;

class TRegisterImpl;
class TLayerIO;
class TLayerSource;

// A contiguous bit range low..high of its register.
class TFieldImpl {
 public:
  // Throws when low > high or high >= 16.
  TFieldImpl(TRegisterImpl* owner, std::uint16_t low, std::uint16_t high);

  // Reads the register from the board and returns the field's bits.
  BitVector Read();
  // Composes the bits onto the register's stored value and writes the register once
  // per bit, in ascending bit order.
  void Write(BitVector bits);
  // Write(value's bits), then what the board holds now, read back (as the register views set a
  // field, so that they show what took).
  std::uint32_t WriteAndReadBack(std::uint32_t value);

  std::uint16_t GetLow() const { return low_; }
  std::uint16_t GetHigh() const { return high_; }
  std::size_t GetWidth() const { return std::size_t{high_} - low_ + 1; }

 private:
  std::uint16_t low_;
  std::uint16_t high_;
  TRegisterImpl* owner_;
};

using TFieldMap = std::map<std::int32_t, std::shared_ptr<TFieldImpl>>;

class TRegisterImpl {
 public:
  // Board calls go through the layer `source` gives at the time; without one they fail as
  // on a link that is not open.
  TRegisterImpl(std::uint16_t address, int access, TLayerSource* source = nullptr)
      : access_(access), address_(address), source_(source) {}
  TRegisterImpl(const TRegisterImpl&) = delete;  // fields point back at their register
  TRegisterImpl& operator=(const TRegisterImpl&) = delete;

  bool HasAccess(int mask) const { return mask == 0 || (access_ & mask) != 0; }
  std::uint16_t GetAddress() const { return address_; }
  int GetAccess() const { return access_; }

  TRegisterImpl& AddField(std::int32_t id, std::uint16_t low, std::uint16_t high);
  TRegisterImpl& AddField(std::int32_t id, std::uint16_t bit) { return AddField(id, bit, bit); }
  std::shared_ptr<TFieldImpl> GetField(std::int32_t id) const;
  const TFieldMap& GetFields() const { return fields_; }

  // cached: return the stored value without board traffic. A register that may not be
  // read logs a warning and answers 0.
  std::uint16_t Read(bool cached);
  // What Read(true) answers, without its warning: for views that mirror the stored values.
  std::uint16_t CachedValue() const { return HasAccess(AccessRead) ? value_ : 0; }
  // A register that may not be written logs a warning and sends nothing.
  void Write(const std::uint16_t& value);

 private:
  std::int32_t access_;
  std::uint16_t address_;
  TLayerIO& Layer() const;

  std::uint16_t value_ = 0;
  TLayerSource* source_;
  TFieldMap fields_;
};

using TRegister = std::shared_ptr<TRegisterImpl>;

}  // namespace riradevir
