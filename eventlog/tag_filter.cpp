/*
 * Keeps one set per default: while tags are off by default only enabledTags_ counts, otherwise
 * only disabledTags_.
 */
#include "eventlog/event_log.h"

namespace riradevir {

bool TTagFilter::IsEnabled(std::string_view tag) const {
  if (defaultOff_) return enabledTags_.find(tag) != enabledTags_.end();
  return disabledTags_.find(tag) == disabledTags_.end();
}

// Clearing the set of the new default makes every tag follow that default until Set changes one.
void TTagFilter::SetAll(bool on) {
  defaultOff_ = !on;
  if (on) {
    disabledTags_.clear();
  } else {
    enabledTags_.clear();
  }
}

void TTagFilter::Set(const std::string& tag, bool on) {
  if (!defaultOff_) {
    if (on) {
      disabledTags_.erase(tag);
    } else {
      disabledTags_.insert(tag);
    }
  } else {
    if (on) {
      enabledTags_.insert(tag);
    } else {
      enabledTags_.erase(tag);
    }
  }
}

}  // namespace riradevir
