#pragma once
// A plain unit word without prefixes ("deg", "%", "dB"), matched exactly.

#include <string>

#include "units/dimension.h"

namespace dim_parsing {

class TSimpleDimension : public TDimension {
 public:
  explicit TSimpleDimension(std::string name);

  bool Accepts(const std::string& text) const override;
  double Factor(const std::string& text) const override;
  std::string BaseName() const override;
  // Always empty: the unit has no prefixes.
  std::string TextFor(double factor) const override;

 private:
  std::string name_;
};

}  // namespace dim_parsing
