// fuzz-deps: units
// Typed quantities: any bytes either parse into a value with the unit that accepted them, or
// are refused with "proper dimension not found"; nothing else may escape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "units/dimension_set.h"
#include "units/si_dimension.h"
#include "units/simple_dimension.h"

namespace {

using namespace dim_parsing;

// Two unit sets, each checked on its own against every input: a Latin one with Hz, s and three
// plain units, and a Cyrillic one with only its two SI units.
struct Sets {
  TDimensionSet latin;
  TDimensionSet russian;

  Sets() {
    latin.Add(std::make_unique<TSiDimension>("Hz", true, kLatin, kSmallPrefixes | kLargePrefixes));
    latin.Add(std::make_unique<TSiDimension>("s", false, kLatin, kSmallPrefixes));
    latin.Add(std::make_unique<TSimpleDimension>("deg"));
    latin.Add(std::make_unique<TSimpleDimension>("%"));
    latin.Add(std::make_unique<TSimpleDimension>("dB"));
    russian.Add(
        std::make_unique<TSiDimension>("Гц", true, kCyrillic, kSmallPrefixes | kLargePrefixes));
    russian.Add(std::make_unique<TSiDimension>("с", false, kCyrillic, kSmallPrefixes));
  }
};

// An accepted parse must report an index inside the set and the very object stored there, with a
// value that is not NaN; a refusal must carry exactly that text. Any other exception leaves the
// fuzz target uncaught and ends the run.
void Check(const TDimensionSet& set, const std::string& text) {
  try {
    const TParsedValue parsed = set.Parse(text);
    if (parsed.index >= set.Size() || parsed.dimension != &set.At(parsed.index)) std::abort();
    if (std::isnan(parsed.value)) std::abort();
  } catch (const std::logic_error& error) {
    if (std::strcmp(error.what(), "proper dimension not found") != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once, on the first input, and shared by every later one.
  static const Sets sets;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(sets.latin, text);
  Check(sets.russian, text);
  return 0;
}
