/*
 * Words a numeric range for error messages, leaving out an infinite bound.
 */
#include "platform/core/fields.h"

#include <fmt/format.h>

#include <cmath>

namespace savia {

std::string FieldRange::describe() const {
  const bool hasLeast = std::isfinite(least), hasMost = std::isfinite(most);
  if (hasLeast && hasMost) return fmt::format("between {:g} and {:g}", least, most);
  // above() leaves `most` infinite, so its excluded bound is worded here.
  if (hasLeast) return fmt::format("{} {:g}", leastExcluded ? "above" : "at least", least);
  if (hasMost) return fmt::format("at most {:g}", most);
  return "any number";
}

}  // namespace savia
