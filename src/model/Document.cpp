#include "model/Document.h"

#include <algorithm>
#include <iterator>

#include "model/Bauteil.h"

namespace vx {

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

std::size_t BauteilList::removeIf(const std::function<bool(TBauteil*)>& doomed) {
  std::vector<bool> picked(items_.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (doomed(items_[i].get())) {
      picked[i] = true;
      ++count;
    }
  if (count == 0) return 0;
  // Every Done before any object is freed: a node unlinks from a connector
  // whose element goes in the same sweep.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (picked[i]) items_[i]->Done();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!picked[i]) items_[kept++] = std::move(items_[i]);
  items_.resize(kept);
  ++revision_;
  return count;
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
