#pragma once
// Identities of the chip's registers and bit fields, as the board control addresses them
// through the register set: register ids with (channel, profile), field ids per register.

namespace riradevir {

// Register ids.
namespace reg {
enum : int {
  // Common registers (channel -1, profile -1).
  SWRST = 0,
  DEVID = 1,
  SEL_REG = 2,
  CTR = 3,
  SYNC = 4,
  CLR = 5,
  LINK = 6,
  ROUTE = 7,
  TC_L = 8,
  TC_H = 9,
  T_CAPTURE = 10,
  T_SEL_STATE = 11,
  T_E_SEL = 12,
  // Channel registers (channel 0 or 1, profile -1).
  LS_CTR = 13,
  LS_CRFMIN = 14,
  TSW = 15,
  LS_TPH1_LOW = 16,
  LS_TPH2_LOW = 19,
  LS_TPH3_LOW = 22,
  LS_TPH4_LOW = 25,
  LS_F1_LOW = 28,
  LS_F2_LOW = 31,
  LS_Ph1 = 34,
  LS_Ph2 = 35,
  LS_dF1_LOW = 36,
  LS_dF2_LOW = 39,
  T_dPh_LOW = 42,
  T_P = 45,
  T_Mul = 46,
  T_Offset = 47,
  T_SEL = 48,
  T_out1 = 49,
  T_out4 = 52,
  // Profile registers (channel 0 or 1, profile 0-63, or 64 for all profiles at once).
  dPh_LOW = 53,
  dPh_MID = 54,
  dPh_HIGH = 55,
  Ph = 56,
  Mul = 57,
  Offset = 58,
};
}  // namespace reg

// The MID and HIGH parts of a three-register group follow its LOW part.
constexpr int kGroupMid = 1;
constexpr int kGroupHigh = 2;

constexpr int kCommonChannel = -1;
constexpr int kNoProfile = -1;
constexpr int kAllProfiles = 64;
constexpr int kProfileCount = 64;

// Field ids.
namespace fld {
enum : int {
  // SEL_REG
  Pr_1 = 0,
  Pr_2 = 1,
  LS1_stage = 2,
  LS2_stage = 3,
  // CTR
  CMP_on = 4,
  DAC1_on = 5,
  DAC2_on = 6,
  cmx = 7,
  // SYNC
  CSYNC_OE = 8,
  CSYNC_IE = 9,
  CSYNC_DIV = 10,
  SPI_master = 11,
  SYNC_del = 12,
  SEL_IE = 13,
  SEL_OE = 14,
  SYNC_Phase = 15,
  SYNC_Out_Phase = 16,
  // CLR
  bist_clr = 17,
  link_clr = 18,
  link_start = 19,
  link_stop = 20,
  LS2_stop = 21,
  LS1_stop = 22,
  LS2_start = 23,
  LS1_start = 24,
  Clr_fq2 = 25,
  Clr_fq1 = 26,
  Clr_ph2 = 27,
  Clr_ph1 = 28,
  // LINK
  clk_mode = 29,
  link_on = 30,
  // ROUTE
  pdith2 = 31,
  pdith1 = 32,
  adith1 = 33,
  adith2 = 34,
  sum = 35,
  // LS_CTR
  LS_on = 36,
  PA_bypass = 37,
  frq_reset_3 = 38,
  frq_reset_1 = 39,
  ph_reset_3 = 40,
  ph_reset_1 = 41,
  s2_on = 42,
  s4_on = 43,
  corr_enable = 44,
  s2_f0 = 45,
  s4_f0 = 46,
  autoRepeat = 47,  // "auto"
  corr_fscale = 48,
};
}  // namespace fld

}  // namespace riradevir
