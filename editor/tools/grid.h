#pragma once
// The editor grid: the cell size the camera's zoom chooses, the lines drawn for it, and the
// snap rules every grid-aware tool shares (the move tool, the palette drop, the label pick).
#include <cstdint>
#include <vector>

#include "engine/render/drawable.h"

namespace game {

class SceneRoot;

// The cell of a camera zoom, and how many extra lines go beyond the computed range.
struct GridCell {
  double size = 64;
  int margin = 0;
};
GridCell grid_cell_for_zoom(double zoom_x);

// The whole number nearest to `v`, halves away from zero.
int64_t grid_round(double v);
// The nearest multiple of `cell`, a value halfway between two going up.
double grid_snap(double v, double cell);
engine::Vec2 grid_snap(engine::Vec2 v, double cell);
// Each axis minus its non-negative remainder: the multiple of `cell` at or below it.
engine::Vec2 grid_align(engine::Vec2 p, double cell);

// What the grid draws for one view: the camera's position and zoom and the view's size.
struct GridView {
  engine::Vec2 camera, zoom{1, 1}, viewport{1080, 1920};
};
struct GridLine {
  engine::Vec2 a, b;
  double width = 1;
};
// Horizontal lines first, then vertical ones, in the world.
std::vector<GridLine> grid_lines(const GridView& v, const GridCell& cell);

// The node `Grid`: every physics tick it takes the cell from the camera into the root's
// `cell_size` and, while the grid is on outside play, rebuilds its lines.
class EditorGrid : public engine::Drawable {
  ENGINE_CLASS(EditorGrid, engine::Drawable)
 public:
  static void bind(engine::ClassInfo&) {}
  static constexpr engine::Color kColour{0.43, 0.43, 0.43, 0.43};

  EditorGrid();
  void on_physics_process(double dt) override;
  // The work of one tick (also run by hand by benchmarks and tests).
  void refresh();
  const std::vector<GridLine>& lines() const { return lines_; }
  void draw(engine::Canvas& c) override;

 private:
  std::vector<GridLine> lines_;
};

}  // namespace game
