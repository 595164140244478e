/*
 * Reads and writes chip registers over the board's layer I/O, and reads and writes bit fields as
 * slices of their owning register. A field reads by fetching its register fresh from the board and
 * picking out its bits. It writes by starting from the register's stored value and sending the
 * whole register once per bit. Because value_ is the last word sent or received, a field write
 * builds on whatever the last read or write left there. Board errors are logged, unless they were
 * already logged where raised, and then rethrown.
 */
#include "logic/register.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "eventlog/event_log.h"
#include "logic/command.h"
#include "logic/errors.h"
#include "logic/io_layer.h"
#include "logic/layer_source.h"
#include "logic/ui_text.h"

RIRADEVIR_LOG_SOURCE("register", "logic/register.cpp")

namespace riradevir {

namespace {

// Bit i is bit i & 7 of byte i >> 3 of the word; for i = 10 that is bit 2 of byte 1.
bool RegisterBit(std::uint16_t value, unsigned i) {
  return ((BytePart(i >> 3, value) >> (i & 7U)) & 1U) != 0;
}

// Uses the same byte and bit split as RegisterBit, changes only that one bit, and stores the byte
// back, so every other bit of the word keeps its value.
void SetRegisterBit(std::uint16_t& value, unsigned i, bool on) {
  auto byte = BytePart(i >> 3, value);
  const auto mask = static_cast<std::uint8_t>(1U << (i & 7U));
  byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
  SetBytePart(i >> 3, value, byte);
}

}  // namespace

TFieldImpl::TFieldImpl(TRegisterImpl* owner, std::uint16_t low, std::uint16_t high)
    : low_(low), high_(high), owner_(owner) {
  // Both checks keep the field inside one 16-bit word; for example, low 3 and high 5 give width 3.
  if (low_ > high_) throw std::logic_error("low bound is more than high bound");
  if (high_ >= 16) throw std::logic_error("bounds is too large for this register");
}

BitVector TFieldImpl::Read() {
  // Read(false) always goes to the board, so the field sees the current hardware and also
  // refreshes the register's stored value.
  const std::uint16_t value = owner_->Read(false);
  BitVector bits;
  bits.reserve(GetWidth());
  // bits[0] is register bit low_, so the vector runs from the field's lowest bit upward.
  for (unsigned i = low_; i <= high_; ++i) bits.push_back(RegisterBit(value, i));
  return bits;
}

std::uint32_t TFieldImpl::WriteAndReadBack(std::uint32_t value) {
  Write(BitsFromUnsigned(value));
  // The result comes from the board, so it can differ from value when bits do not take; an
  // unreadable register answers 0.
  return BitsToUnsigned(Read());
}

void TFieldImpl::Write(BitVector bits) {
  // A wider vector is refused; a shorter one is padded with zeros at the top, so {1,1} into bits
  // 4..7 writes 0b0011.
  if (bits.size() > GetWidth())
    throw std::logic_error("Field error: value is too wide for given field");
  bits.resize(GetWidth(), false);
  // This uses the stored value without board traffic; a caller that needs the board's current bits
  // must read first, as WriteField does.
  std::uint16_t value = owner_->Read(true);
  // The board sees every bit land separately, each write carrying the bits set so far.
  for (unsigned i = low_; i <= high_; ++i) {
    SetRegisterBit(value, i, bits[i - low_]);
    // A 3-bit field therefore sends three register writes.
    owner_->Write(value);
  }
}

TRegisterImpl& TRegisterImpl::AddField(std::int32_t id, std::uint16_t low, std::uint16_t high) {
  // A duplicate id throws and leaves the existing field in place.
  if (fields_.count(id) != 0) throw std::logic_error(UI_TEXT("ui", "Такое поле уже добавлено"));
  // Each field keeps a raw pointer back to this register, so the register must outlive every field
  // handed out by GetField.
  fields_.emplace(id, std::make_shared<TFieldImpl>(this, low, high));
  return *this;
}

std::shared_ptr<TFieldImpl> TRegisterImpl::GetField(std::int32_t id) const {
  const auto found = fields_.find(id);
  if (found == fields_.end()) throw std::logic_error(UI_TEXT("ui", "Нет такого поля"));
  return found->second;
}

TLayerIO& TRegisterImpl::Layer() const {
  // Without a source, every board call fails as it would on a link that is not open.
  if (source_ == nullptr) throw TUsbError(kUsbInvalidHandle);
  return source_->Layer();
}

std::uint16_t TRegisterImpl::Read(bool cached) {
  // This applies to both cached and fresh reads; value_ stays untouched.
  if (!HasAccess(AccessRead)) {
    LOG_WARN("Нельзя читать из этого регистра");
    return 0;
  }
  if (!cached) {
    try {
      TLayerIO& layer = Layer();
      // The read command must go out before the reply is read, because the reply answers that
      // command.
      layer.Write(MakeReadRegisterCommand(address_));
      value_ = ReplyToWord(layer.Read());
    } catch (const std::exception& e) {
      // Only errors not already logged where they were raised are logged here, so none is logged
      // twice.
      if (!IsLoggedWhereRaised(e)) LOG_ERROR(e.what());
      throw;
    }
  }
  return value_;
}

void TRegisterImpl::Write(const std::uint16_t& value) {
  if (!HasAccess(AccessWrite)) {
    LOG_WARN("Нельзя писать в этот регистр");
    return;
  }
  try {
    Layer().Write(MakeWriteRegisterCommand(address_, value));
  } catch (const std::exception& e) {
    if (!IsLoggedWhereRaised(e)) LOG_ERROR(e.what());
    throw;
  }
  // Runs only after the command went out without throwing, so a failed write keeps the previous
  // stored value.
  value_ = value;
}

}  // namespace riradevir
