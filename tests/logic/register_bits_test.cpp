// Bit utilities and the bounds, ids and access rules of registers and fields; nothing
// here reaches the board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "logic/bit_utils.h"
#include "logic/register.h"

namespace riradevir {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Builds a BitVector from 0/1 literals in the order written, which these tests read as least
// significant bit first. Any nonzero value becomes a set bit.
BitVector Bits(std::initializer_list<int> values) {
  BitVector bits;
  for (int v : values) bits.push_back(v != 0);
  return bits;
}

// BitsFromUnsigned drops the high zeros but keeps one bit for 0. Each case is also converted back,
// so the pair must round-trip.
TEST(BitsFromUnsigned, GivesTheSignificantBitsLeastFirst) {
  struct Case {
    std::uint32_t n;
    BitVector bits;
  };
  const Case cases[] = {
      {0, Bits({0})},
      {1, Bits({1})},
      {6, Bits({0, 1, 1})},
      {0x80000000U,
       [] {
         // Only bit 31 is set, so all 32 positions are kept.
         BitVector b(32, false);
         b[31] = true;
         return b;
       }()},
      {0xFFFFFFFFU, BitVector(32, true)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitsFromUnsigned(c.n), c.bits) << c.n;
    EXPECT_EQ(BitsToUnsigned(c.bits), c.n) << c.n;
  }
}

TEST(BitsToUnsigned, SumsTheSetPositions) {
  EXPECT_EQ(BitsToUnsigned({}), 0U);
  // Position i adds 2^i, so {1, 0, 1} sums to 1 + 4 = 5.
  EXPECT_EQ(BitsToUnsigned(Bits({1, 0, 1})), 5U);
  EXPECT_EQ(BitsToUnsigned(Bits({0, 0, 0, 1, 0, 0})), 8U);  // high zeros are harmless
}

// The width alone is refused: 33 zero bits would still fit in 32, yet the call throws.
TEST(BitsToUnsigned, RefusesMoreThan32Bits) {
  EXPECT_THAT(
      [] { BitsToUnsigned(BitVector(33, false)); },
      ThrowsMessage<std::logic_error>(StrEq("Number of bits more than long type capacity")));
}

// Index 0 is the lowest byte. A signed value is read through its two's-complement bits, so -2
// (0xFFFE) gives 0xFF at index 1.
TEST(BytePart, ReadsAndReplacesBytesOfEveryWidth) {
  EXPECT_EQ(BytePart(0, std::uint16_t{0xABCD}), 0xCD);
  EXPECT_EQ(BytePart(1, std::uint16_t{0xABCD}), 0xAB);
  EXPECT_EQ(BytePart(7, std::uint64_t{0x0102030405060708}), 0x01);
  EXPECT_EQ(BytePart(1, std::int16_t{-2}), 0xFF);

  std::uint16_t word = 0xABCD;
  SetBytePart(1, word, 0x12);
  EXPECT_EQ(word, 0x12CD);
  SetBytePart(0, word, 0x00);
  EXPECT_EQ(word, 0x1200);

  std::uint32_t dword = 0x11223344;
  SetBytePart(3, dword, 0xFF);
  EXPECT_EQ(dword, 0xFF223344U);

  std::int16_t negative = -1;
  // Replacing the high byte of -1 (0xFFFF) with 0x7F leaves 0x7FFF, the largest positive int16.
  SetBytePart(1, negative, 0x7F);
  EXPECT_EQ(negative, 0x7FFF);
}

// The index must be below the type's size in bytes, and a refused SetBytePart leaves its target
// untouched.
TEST(BytePart, RefusesAnIndexBeyondTheType) {
  const auto message =
      ThrowsMessage<std::logic_error>(StrEq("type is too small for requested part"));
  EXPECT_THAT([] { BytePart(2, std::uint16_t{0}); }, message);
  EXPECT_THAT([] { BytePart(1, std::uint8_t{0}); }, message);
  EXPECT_THAT([] { BytePart(8, std::uint64_t{0}); }, message);
  std::uint16_t word = 0x1234;
  EXPECT_THAT([&] { SetBytePart(2, word, 0xFF); }, message);
  EXPECT_EQ(word, 0x1234);
}

// As each case shows, HasAccess holds when the register has every flag the mask asks for, and a
// zero mask asks for nothing.
TEST(RegisterAccess, FlagsAndMasks) {
  struct Case {
    int access;
    int mask;
    bool allowed;
  };
  const Case cases[] = {
      {AccessRead, 0, true},
      {AccessRead, AccessRead, true},
      {AccessRead, AccessWrite, false},
      {AccessWrite, AccessRead, false},
      {AccessWrite, AccessWrite, true},
      {AccessRead | AccessWrite, AccessRead, true},
      {AccessRead | AccessWrite, AccessWrite, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TRegisterImpl(0, c.access).HasAccess(c.mask), c.allowed)
        << "access " << c.access << " mask " << c.mask;
  }
}

TEST(RegisterFields, AddedFieldsKeepTheirBounds) {
  TRegisterImpl reg(0x0003, AccessRead | AccessWrite);
  // AddField returns the register itself, so the calls chain. The two-argument form makes a
  // one-bit field at the given position.
  EXPECT_EQ(&reg.AddField(4, 14).AddField(7, 0, 4).AddField(9, 0, 15), &reg);

  const auto bit = reg.GetField(4);
  EXPECT_EQ(bit->GetLow(), 14);
  EXPECT_EQ(bit->GetHigh(), 14);
  EXPECT_EQ(bit->GetWidth(), 1U);
  // Width is high - low + 1, so bits 0..4 give 5 and bits 0..15 give the full 16.
  EXPECT_EQ(reg.GetField(7)->GetWidth(), 5U);
  EXPECT_EQ(reg.GetField(9)->GetWidth(), 16U);
  EXPECT_EQ(reg.GetFields().size(), 3U);
}

TEST(RegisterFields, RefusedFieldsLeaveTheMapUnchanged) {
  struct Case {
    std::int32_t id;
    std::uint16_t low;
    std::uint16_t high;
    const char* message;
  };
  // Bit 15 is the highest position a register allows. An id that is already present is refused
  // even when its bits would not overlap bit 7.
  const Case cases[] = {
      {5, 0, 3, "Такое поле уже добавлено"},
      {1, 8, 16, "bounds is too large for this register"},
      {1, 9, 8, "low bound is more than high bound"},
      {1, 16, 16, "bounds is too large for this register"},
  };
  for (const auto& c : cases) {
    TRegisterImpl reg(0x0004, AccessRead | AccessWrite);
    reg.AddField(5, 7);
    EXPECT_THAT([&] { reg.AddField(c.id, c.low, c.high); },
                ThrowsMessage<std::logic_error>(StrEq(c.message)))
        << c.id << " " << c.low << ".." << c.high;
    // Each case starts from a fresh register, and a refused field must leave nothing half-added.
    ASSERT_EQ(reg.GetFields().size(), 1U);
    EXPECT_EQ(reg.GetField(5)->GetLow(), 7);
  }
}

TEST(RegisterFields, UnknownIdIsRefused) {
  TRegisterImpl reg(0x0004, AccessRead | AccessWrite);
  reg.AddField(5, 7);
  // GetField throws for an id that was never added.
  EXPECT_THAT([&] { reg.GetField(6); }, ThrowsMessage<std::logic_error>(StrEq("Нет такого поля")));
}

}  // namespace
}  // namespace riradevir
