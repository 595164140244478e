#pragma once
// A unit that one input field accepts. Texts are UTF-8.

#include <string>

namespace dim_parsing {

class TDimension {
 public:
  virtual ~TDimension() = default;

  // Whether this unit understands the unit text (prefix and name, no number).
  virtual bool Accepts(const std::string& text) const = 0;
  // The multiplier from the unit text to base units; "proper dimension not found" when the
  // text is not accepted.
  virtual double Factor(const std::string& text) const = 0;
  virtual std::string BaseName() const = 0;
  // The prefix that gives exactly this factor; the caller appends BaseName().
  virtual std::string TextFor(double factor) const = 0;

 protected:
  TDimension() = default;
  TDimension(const TDimension&) = default;
  TDimension& operator=(const TDimension&) = default;
};

}  // namespace dim_parsing
