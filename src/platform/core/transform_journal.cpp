/*
 * Changes collect in one growing list per frame, where a transform is listed again only once some
 * reader has passed its latest entry; a transform's entries are chained backwards, so forget() can
 * blank them all when it goes.
 */
#include "platform/core/transform_journal.h"

#include "platform/core/transform.h"

namespace savia {

void TransformJournal::note(Transform& t) {
  const bool listed = t.journalFrame_ == frame_;
  // Already listed where every reader will still come across it.
  if (listed && t.journalIndex_ >= horizon_) return;
  entries_.push_back({&t, listed ? t.journalIndex_ : kNone});
  t.journalFrame_ = frame_;
  t.journalIndex_ = static_cast<std::uint32_t>(entries_.size() - 1);
}

void TransformJournal::forget(Transform& t) {
  if (t.journalFrame_ != frame_) return;
  for (std::uint32_t i = t.journalIndex_; i != kNone; i = entries_[i].previous) entries_[i].transform = nullptr;
  t.journalFrame_ = 0;
}

void TransformJournal::restart() {
  entries_.clear();
  horizon_ = 0;
  ++frame_;
}

}  // namespace savia
