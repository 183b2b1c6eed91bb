// Which navigation markers exist and whether any moved or changed since the
// mesh was built, so the mesh is rebuilt only when it must be.
#include "platform/navigation/navigation_service.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_markers.h"
#include "platform/navigation/navigation_detail.h"

namespace savia {

using namespace navdetail;

// Markers ---------------------------------------------------------------------

void NavigationService::markDirty() {
  dirty_ = true;
  fullPending_ = true;
}

void NavigationService::addMarker(Component& c, bool walkable, int& slot) {
  if (slot >= 0) return;
  slot = static_cast<int>(markers_.size());
  Marker m;
  m.component = &c;
  m.walkable = walkable;
  m.slot = &slot;
  markers_.push_back(m);
  const Transform* t = &c.transform();
  markerTransforms_.insert(std::upper_bound(markerTransforms_.begin(), markerTransforms_.end(), t), t);
  dirty_ = true;
}

void NavigationService::removeMarker(int& slot) {
  if (slot < 0 || slot >= static_cast<int>(markers_.size())) return;
  const Marker& gone = markers_[slot];
  // One entry per marker: an object with two markers is listed twice.
  const auto listed = std::lower_bound(markerTransforms_.begin(), markerTransforms_.end(), &gone.component->transform());
  if (listed != markerTransforms_.end() && *listed == &gone.component->transform()) markerTransforms_.erase(listed);
  if (gone.built) {
    if (gone.walkable) fullPending_ = true;
    else if (!emptyArea(gone.area)) pendingAreas_.push_back(gone.area);
  }
  const int last = static_cast<int>(markers_.size()) - 1;
  if (slot != last) {
    markers_[slot] = markers_[last];
    *markers_[slot].slot = slot;
  }
  markers_.pop_back();
  slot = -1;
  dirty_ = true;
}

void navdetail::markerBox(const Component& c, bool walkable, glm::vec3& center, glm::vec3& size) {
  if (walkable) {
    auto& w = static_cast<const NavWalkable&>(c);
    center = w.center;
    size = w.size;
  } else {
    auto& o = static_cast<const NavObstacle&>(c);
    center = o.center;
    size = o.size;
  }
}

bool NavigationService::markerChanged(const Marker& m) const {
  if (!m.built) return true;
  glm::vec3 c, s;
  markerBox(*m.component, m.walkable, c, s);
  return c != m.center || s != m.size || chainSignature(m.component->transform()) != m.signature;
}

bool NavigationService::ensureMesh() {
  if (!dirty_) dirty_ = markersChanged();
  if (dirty_) {
    refresh();
    // The build read every marker as it is now.
    world().transformJournal().readSince(journalCursor_, [](Transform&) {});
    checkedFrame_ = world().time().frameCount;
  }
  return mesh_ != nullptr;
}

// Every marker is compared once a frame (its fields may have been edited);
// within the frame only a transform the journal lists can have moved one.
bool NavigationService::markersChanged() {
  bool moved = false;
  const bool current = world().transformJournal().readSince(journalCursor_, [&](Transform& t) {
    if (!moved) moved = holdsMarker(t);
  });
  const long frame = world().time().frameCount;
  if (current && frame == checkedFrame_) return moved;
  checkedFrame_ = frame;
  return std::any_of(markers_.begin(), markers_.end(), [&](const Marker& m) { return markerChanged(m); });
}

bool NavigationService::holdsMarker(const Transform& top) {
  treeScratch_.clear();
  treeScratch_.push_back(&top);
  while (!treeScratch_.empty()) {
    const Transform* t = treeScratch_.back();
    treeScratch_.pop_back();
    if (std::binary_search(markerTransforms_.begin(), markerTransforms_.end(), t)) return true;
    treeScratch_.insert(treeScratch_.end(), t->children().begin(), t->children().end());
  }
  return false;
}

}  // namespace savia
