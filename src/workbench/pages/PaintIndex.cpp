/*
 * Maps each object of a page window to the 16-pixel tiles of the window that its last drawing
 * covered, so repaints can find the objects under changed tiles without walking the page. reset
 * sizes the tile grid and forgets everything; add is then called once per object in drawing order,
 * which makes an object's number its drawing position. Callers mark tiles in a TileMask through
 * markObject and markRect, and then turn the mask into the objects to redraw with objectsIn and
 * into a banded region with regionOf.
 */
#include "workbench/pages/PaintIndex.h"

#include <algorithm>
#include <cstddef>

namespace vx::wb {

void PaintIndex::reset(const QSize& size) {
  size_ = size;
  // The counts round up and are at least 1: a 100-pixel width gives (100 + 15) / 16 = 7 columns.
  cols_ = std::max(1, (size.width() + kTile - 1) / kTile);
  rows_ = std::max(1, (size.height() + kTile - 1) / kTile);
  objects_.clear();
  bounds_.clear();
  objectTiles_.clear();
  numbers_.clear();
  tiles_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), {});
  seen_.clear();
}

// The rectangle is clipped to the window first, so the result is empty for rectangles wholly
// outside it. A box covering x 10 to 40 spans tile columns 0 to 2 inclusive.
QRect PaintIndex::tileSpan(const QRect& r) const {
  const QRect in = r.intersected(QRect(QPoint(0, 0), size_));
  if (in.isEmpty()) return {};
  return QRect(QPoint(in.left() / kTile, in.top() / kTile),
               QPoint(in.right() / kTile, in.bottom() / kTile));
}

void PaintIndex::addToTiles(int i, const QRect& r) {
  const QRect span = tileSpan(r);
  if (span.isEmpty()) return;
  std::vector<int>& own = objectTiles_[static_cast<std::size_t>(i)];
  for (int ty = span.top(); ty <= span.bottom(); ++ty)
    for (int tx = span.left(); tx <= span.right(); ++tx) {
      const int t = ty * cols_ + tx;
      auto& list = tiles_[static_cast<std::size_t>(t)];
      // Tiles are filled one object at a time, so the last entry tells whether this object's
      // earlier piece already listed the tile.
      if (!list.empty() && list.back() == i) continue;
      list.push_back(i);
      own.push_back(t);
    }
}

void PaintIndex::add(TBauteil* obj, const std::vector<QRect>& pieces) {
  const int i = static_cast<int>(objects_.size());
  objects_.push_back(obj);
  objectTiles_.emplace_back();
  seen_.push_back(0);
  // An object added twice keeps only its later number here.
  numbers_[obj] = i;
  QRect bounds;
  for (const QRect& r : pieces) {
    bounds |= r;
    addToTiles(i, r);
  }
  bounds_.push_back(bounds);
}

int PaintIndex::find(const TBauteil* obj) const {
  const auto it = numbers_.find(obj);
  return it == numbers_.end() ? -1 : it->second;
}

void PaintIndex::grow(int i, const QRect& bounds) {
  bounds_[static_cast<std::size_t>(i)] |= bounds;
  // A tile may list it twice now: objectsIn() takes each object once.
  addToTiles(i, bounds);
}

void PaintIndex::newMask(TileMask& mask) const {
  mask.tile = kTile;
  mask.cols = cols_;
  mask.rows = rows_;
  mask.dirty.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
}

void PaintIndex::markObject(int i, TileMask& mask) const {
  for (int t : objectTiles_[static_cast<std::size_t>(i)])
    mask.dirty[static_cast<std::size_t>(t)] = 1;
}

void PaintIndex::markRect(const QRect& r, TileMask& mask) const {
  const QRect span = tileSpan(r);
  if (span.isEmpty()) return;
  for (int ty = span.top(); ty <= span.bottom(); ++ty)
    std::fill_n(mask.dirty.begin() + static_cast<std::ptrdiff_t>(mask.index(span.left(), ty)),
                span.width(), 1);
}

std::vector<int> PaintIndex::objectsIn(const TileMask& mask) {
  std::vector<int> found;
  // A stamp per call marks objects already found, so seen_ is not cleared each time; only when the
  // counter wraps to 0 is it cleared and restarted at 1.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  for (std::size_t t = 0; t < mask.dirty.size(); ++t) {
    if (!mask.dirty[t]) continue;
    for (int i : tiles_[t]) {
      unsigned& s = seen_[static_cast<std::size_t>(i)];
      if (s == stamp_) continue;
      s = stamp_;
      found.push_back(i);
    }
  }
  // Numbers follow the order of add, so sorting restores drawing order.
  std::sort(found.begin(), found.end());
  return found;
}

QRegion PaintIndex::regionOf(const TileMask& mask) const {
  // Already in the banded order a region keeps: rows top to bottom, runs
  // left to right, no two runs of a row touching.
  std::vector<QRect> runs;
  const QRect window(QPoint(0, 0), size_);
  for (int ty = 0; ty < rows_; ++ty)
    for (int tx = 0; tx < cols_;) {
      if (!mask.dirty[mask.index(tx, ty)]) {
        ++tx;
        continue;
      }
      const int x0 = tx;
      while (tx < cols_ && mask.dirty[mask.index(tx, ty)]) ++tx;
      // The last tile column and row may reach past the window, so each run is cut to the window.
      runs.push_back(QRect(x0 * kTile, ty * kTile, (tx - x0) * kTile, kTile) & window);
    }
  QRegion region;
  // setRects takes the runs as they are only because they are already banded.
  if (!runs.empty()) region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

}  // namespace vx::wb
