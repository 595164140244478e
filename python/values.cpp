/*
 * Turns Python arguments into the numbers and indices the logic takes. Quantity() sorts a Python
 * value into a number or a text, refusing bools and every other type with TypeError. Each unit
 * converter then either checks a number is finite and scales it from base units, or hands a text
 * to a units-library parser and turns whatever it throws into ValueError naming the argument.
 * Channel, profile and switch checks refuse anything out of range with ValueError.
 */
#include "python/values.h"

#include <cmath>

#include "logic/chip_ids.h"
#include "units/value_entry.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

// Quantities: numbers in base units, texts read by the units library in the units the
// logic keeps (MHz, degrees, percent, microseconds).
template <typename Parse>
double FromText(const std::string& text, const char* what, Parse parse) {
  // Any std::exception from the parser, including std::stod's invalid_argument or out_of_range,
  // becomes a Python ValueError. Its message carries the argument name, the text and the parser's
  // reason, as in "invalid frequency 'abc': ...".
  try {
    return parse(text);
  } catch (const std::exception& e) {
    throw py::value_error(std::string("invalid ") + what + " '" + text + "': " + e.what());
  }
}

// Only numbers pass through here: NaN and both infinities are refused, while a text is judged by
// its own parser instead.
double Finite(double value, const char* what) {
  if (!std::isfinite(value)) throw py::value_error(std::string(what) + " must be finite");
  return value;
}

}  // namespace

double FrequencyMHz(const TQuantity& value, const char* what) {
  // A number is taken in hertz, so 2.5e6 gives 2.5 MHz; a text is read directly in MHz by the
  // parser.
  if (const auto* hz = std::get_if<double>(&value)) return Finite(*hz, what) / 1e6;
  return FromText(std::get<std::string>(value), what, dim_parsing::ParseFrequencyMHz);
}

double PhaseDegrees(const TQuantity& value, const char* what) {
  if (const auto* deg = std::get_if<double>(&value)) return Finite(*deg, what);
  return FromText(std::get<std::string>(value), what, dim_parsing::ParsePhaseDegrees);
}

double AmplitudePercent(const TQuantity& value, const char* what) {
  if (const auto* percent = std::get_if<double>(&value)) return Finite(*percent, what);
  return FromText(std::get<std::string>(value), what, dim_parsing::ParseAmplitudePercent);
}

double DurationUs(const TQuantity& value, const char* what) {
  // A number is taken in seconds, so 0.003 gives 3000 microseconds; a text goes to the
  // time-interval parser.
  if (const auto* seconds = std::get_if<double>(&value)) return Finite(*seconds, what) * 1e6;
  return FromText(std::get<std::string>(value), what,
                  [](const std::string& t) { return dim_parsing::ParseTimeInterval(t, -6); });
}

double Volts(const TQuantity& value, const char* what) {
  if (const auto* volts = std::get_if<double>(&value)) return Finite(*volts, what);
  // std::stod reads the leading number, skipping leading whitespace. After it, only spaces, tabs
  // and the letter V may follow: "1.5 V" gives 1.5, while "1.5 mV" throws on the 'm', which
  // FromText reports as ValueError.
  return FromText(std::get<std::string>(value), what, [](const std::string& t) {
    std::size_t used = 0;
    const double number = std::stod(t, &used);
    if (t.find_first_not_of(" \tV", used) != std::string::npos)
      throw std::invalid_argument("volts");
    return number;
  });
}

TQuantity Quantity(py::handle value, const char* what) {
  // Python's bool is a subclass of int, so the bool test is needed; without it True would be taken
  // as 1.0.
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if ((py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value)) &&
      !py::isinstance<py::bool_>(value))
    return value.cast<double>();
  throw py::type_error(std::string(what) + " takes a number or a text with units");
}

// The 1-based channel from Python becomes the 0-based index: 1 gives 0 and 2 gives 1.
int Channel(int channel) {
  if (channel != 1 && channel != 2) throw py::value_error("channel must be 1 or 2");
  return channel - 1;
}

int ProfileNumber(int profile) {
  // Accepts 0 up to kProfileCount - 1 and returns it unchanged.
  if (profile < 0 || profile >= kProfileCount) throw py::value_error("profile must be 0..63");
  return profile;
}

// The bool test comes first, though an int check would also take it. A float such as 1.0 is
// refused like any other non-int value.
int Switch(py::handle value, const char* what) {
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? 1 : 0;
  if (py::isinstance<py::int_>(value)) {
    const long number = value.cast<long>();
    if (number == 0 || number == 1) return static_cast<int>(number);
  }
  throw py::value_error(std::string(what) + " must be 0 or 1");
}

}  // namespace riradevir::python
