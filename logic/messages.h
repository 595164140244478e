#pragma once
// User-visible and logged texts of the logic that more than one file uses.

namespace riradevir {

inline constexpr const char* kInvalidHandleMessage = "Invalid handle";
inline constexpr const char* kClockErrorMessage = "Connection error: clock signal does not found";
inline constexpr const char* kNotConnectedMessage = "Устройство не подключено.";

}  // namespace riradevir
