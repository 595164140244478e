#pragma once
// Bytes of integers and field values as bit sequences.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace riradevir {

// A field value: element k is bit k of the value, least significant bit first.
using BitVector = std::vector<bool>;

namespace bit_detail {
template <typename T>
void CheckByteIndex(std::size_t i) {
  static_assert(std::is_integral_v<T>, "bytes of integers only");
  if (i >= sizeof(T)) throw std::logic_error("type is too small for requested part");
}
}  // namespace bit_detail

// Byte i of value, byte 0 being the least significant.
template <typename T>
std::uint8_t BytePart(std::size_t i, T value) {
  bit_detail::CheckByteIndex<T>(i);
  using U = std::make_unsigned_t<T>;
  return static_cast<std::uint8_t>(static_cast<U>(value) >> (8 * i));
}

// Replaces byte i of value in place.
template <typename T>
void SetBytePart(std::size_t i, T& value, std::uint8_t byte) {
  bit_detail::CheckByteIndex<T>(i);
  using U = std::make_unsigned_t<T>;
  const U mask = static_cast<U>(static_cast<U>(0xFF) << (8 * i));
  const U placed = static_cast<U>(static_cast<U>(byte) << (8 * i));
  value = static_cast<T>(static_cast<U>((static_cast<U>(value) & static_cast<U>(~mask)) | placed));
}

// The significant bits of n, at least one element.
inline BitVector BitsFromUnsigned(std::uint32_t n) {
  BitVector bits;
  do {
    bits.push_back((n & 1U) != 0);
    n >>= 1;
  } while (n != 0);
  return bits;
}

inline std::uint32_t BitsToUnsigned(const BitVector& bits) {
  if (bits.size() > 32) throw std::logic_error("Number of bits more than long type capacity");
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < bits.size(); ++k) {
    if (bits[k]) n |= std::uint32_t{1} << k;
  }
  return n;
}

}  // namespace riradevir
