#include "model/Workspace.h"

#include <algorithm>
#include <iterator>

#include "model/Bauteil.h"

namespace vx {

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

DateTime Now(const Workspace& ws) { return ws.clock ? ws.clock->now() : SystemClock().now(); }

BauteilList::~BauteilList() = default;

void BauteilList::append(std::unique_ptr<TBauteil> obj) {
  if (!obj) return;
  items_.push_back(std::move(obj));
  ++revision_;
}

std::unique_ptr<TBauteil> BauteilList::release(TBauteil* obj) {
  // From the tail: what was appended last (a paste taken back) goes first.
  auto rit = std::find_if(items_.rbegin(), items_.rend(),
                          [obj](const std::unique_ptr<TBauteil>& p) { return p.get() == obj; });
  if (rit == items_.rend()) return nullptr;
  auto it = std::next(rit).base();
  std::unique_ptr<TBauteil> owned = std::move(*it);
  items_.erase(it);
  ++revision_;
  return owned;
}

void BauteilList::remove(TBauteil* obj) {
  auto owned = release(obj);
  if (owned) owned->Done();
}

void BauteilList::clear() {
  // Unlink everything first, so no Done meets an already freed partner.
  for (auto& p : items_) p->Done();
  items_.clear();
  ++revision_;
}

bool BauteilList::contains(const TBauteil* obj) const {
  return std::any_of(items_.begin(), items_.end(),
                     [obj](const std::unique_ptr<TBauteil>& p) { return p.get() == obj; });
}

void BauteilList::moveTo(TBauteil* obj, std::size_t pos) {
  auto owned = release(obj);
  if (!owned) return;
  pos = std::min(pos, items_.size());
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(owned));
}

}  // namespace vx
