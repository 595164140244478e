#pragma once
// Arguments as the Python calls take them: quantities as numbers in base units or texts with
// units, channels, profile numbers and switches; ValueError or TypeError for what does not fit.

#include <pybind11/pybind11.h>

#include <string>
#include <variant>

namespace riradevir::python {

// A number, or a text with units.
using TQuantity = std::variant<double, std::string>;

// Quantities in the units the logic keeps; `what` names the argument in the error.
double FrequencyMHz(const TQuantity& value, const char* what);
double PhaseDegrees(const TQuantity& value, const char* what);
double AmplitudePercent(const TQuantity& value, const char* what);
double DurationUs(const TQuantity& value, const char* what);
double Volts(const TQuantity& value, const char* what);

// A number (not a bool) or a text; TypeError otherwise.
TQuantity Quantity(pybind11::handle value, const char* what);

// Channels are 1 and 2 as the window numbers them; the logic counts from 0.
int Channel(int channel);
int ProfileNumber(int profile);
// 0 or 1 (a bool too).
int Switch(pybind11::handle value, const char* what);

}  // namespace riradevir::python
