#pragma once
// The two texts every unit failure carries; the value rows catch them.

namespace dim_parsing {

// Unknown or unaccepted unit, unknown prefix spelling, no prefix with the requested factor.
inline constexpr const char* kDimensionNotFound = "proper dimension not found";
// A prefix index outside the table.
inline constexpr const char* kWrongBaseDimension = "wrong base dimension";

}  // namespace dim_parsing
