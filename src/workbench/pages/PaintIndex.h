// Where each object of a page window drew at its last painting, by tiles of
// the window: the objects whose levels changed mark their tiles, and the
// tiles find the objects to paint again without a walk over the page.
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <unordered_map>
#include <vector>

#include "workbench/pages/QtCanvas.h"

namespace vx {
class TBauteil;
}

namespace vx::wb {

class PaintIndex {
public:
  static constexpr int kTile = 16;

  // Forgets everything; the window is `size` pixels.
  void reset(const QSize& size);
  // `pieces`: the small boxes it drew in (QtCanvas::trackPieces).
  void add(TBauteil* obj, const std::vector<QRect>& pieces);
  // The object's number in drawing order, or -1.
  int find(const TBauteil* obj) const;
  TBauteil* object(int i) const { return objects_[static_cast<std::size_t>(i)]; }
  const QRect& bounds(int i) const { return bounds_[static_cast<std::size_t>(i)]; }
  // The object drew beyond its known place: the place grows.
  void grow(int i, const QRect& bounds);

  // A mask of the window's tiles, none marked.
  void newMask(TileMask& mask) const;
  // Marks the tiles the object drew in.
  void markObject(int i, TileMask& mask) const;
  // Marks the tiles the rectangle touches.
  void markRect(const QRect& r, TileMask& mask) const;
  // The objects that drew in a marked tile, in drawing order.
  std::vector<int> objectsIn(const TileMask& mask);
  // The marked tiles within the window as a region (rows of tiles, each
  // row's runs joined).
  QRegion regionOf(const TileMask& mask) const;

private:
  void addToTiles(int i, const QRect& r);
  QRect tileSpan(const QRect& r) const;

  QSize size_;
  int cols_ = 0, rows_ = 0;
  std::vector<TBauteil*> objects_;
  std::vector<QRect> bounds_;
  // The tiles each object drew in, and the objects of each tile.
  std::vector<std::vector<int>> objectTiles_;
  std::vector<std::vector<int>> tiles_;
  std::unordered_map<const TBauteil*, int> numbers_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
};

}  // namespace vx::wb
