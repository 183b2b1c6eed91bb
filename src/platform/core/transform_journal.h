#pragma once
#include <cstdint>
#include <vector>

namespace savia {

class Transform;

// The transforms changed during the current frame (moved, re-parented, or
// their object re-layered or marked for destruction), so a service that
// mirrors the scene (physics, navigation) can catch up with what changed
// instead of looking at every object. A change made after a reader's last pass is listed
// again for it; a destroyed transform's entries read as null. The journal
// restarts with every frame: a reader then learns it must look at everything
// once, since changes made between its last pass and the restart are not kept.
class TransformJournal {
 public:
  struct Cursor {
    std::uint32_t frame = 0;
    std::size_t next = 0;
  };

  // Calls `visit(Transform&)` for each transform changed since `cursor` last
  // read and returns true; returns false (visiting nothing) when the journal
  // restarted since. Changes made by `visit` itself are visited too.
  template <class Visit>
  bool readSince(Cursor& cursor, Visit&& visit) {
    if (cursor.frame != frame_) {
      cursor = {frame_, entries_.size()};
      markRead(entries_.size());
      return false;
    }
    for (std::size_t i = cursor.next; i < entries_.size(); ++i)
      if (Transform* t = entries_[i].transform) visit(*t);
    cursor.next = entries_.size();
    markRead(entries_.size());
    return true;
  }

  void note(Transform& t);
  void forget(Transform& t);
  void restart();

 private:
  static constexpr std::uint32_t kNone = ~0u;
  struct Entry {
    Transform* transform;
    std::uint32_t previous;  // the same transform's earlier entry this frame
  };
  void markRead(std::size_t upTo) {
    if (upTo > horizon_) horizon_ = upTo;
  }
  std::vector<Entry> entries_;
  std::size_t horizon_ = 0;  // the furthest any reader has read
  std::uint32_t frame_ = 1;
};

}  // namespace savia
