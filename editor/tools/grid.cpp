// The editor grid: cell table, line ranges, snapping, and the node that draws it.
#include "editor/tools/grid.h"

#include <cmath>

#include "editor/track_editor.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"
#include "engine/ui/button.h"
#include "runtime/editor_contract.h"

namespace game {

ENGINE_REGISTER_CLASS(EditorGrid);

GridCell grid_cell_for_zoom(double z) {
  // A larger zoom shows more of the world, so the cells grow with it.
  if (z < 0.25) return {8.4375, 0};
  if (z < 0.5) return {16.875, 0};
  if (z < 1) return {33.75, 0};
  if (z < 2) return {67.5, 20};
  if (z < 3.5) return {135, 20};
  if (z < 5) return {270, 15};
  return {540, 10};
}

int64_t grid_round(double v) { return static_cast<int64_t>(std::round(v)); }

double grid_snap(double v, double cell) {
  if (!(cell > 0)) return v;
  return std::floor(v / cell + 0.5) * cell;
}

engine::Vec2 grid_snap(engine::Vec2 v, double cell) {
  return {grid_snap(v.x, cell), grid_snap(v.y, cell)};
}

engine::Vec2 grid_align(engine::Vec2 p, double cell) {
  if (!(cell > 0)) return p;
  auto down = [cell](double v) {
    double r = std::fmod(v, cell);
    if (r < 0) r += cell;
    // fmod of a tiny negative value can come back as the whole cell.
    if (r >= cell) r = 0;
    return v - r;
  };
  return {down(p.x), down(p.y)};
}

std::vector<GridLine> grid_lines(const GridView& v, const GridCell& cell) {
  std::vector<GridLine> out;
  const double s = cell.size;
  if (!(s > 0)) return out;
  const engine::Vec2 c = v.camera - v.viewport / 2;
  const engine::Vec2 d{v.zoom.x * v.viewport.x / 2, v.zoom.y * v.viewport.y / 2};
  const int64_t row0 = grid_round((c.y - d.y) / s), row1 = grid_round((c.y + v.viewport.y) / s);
  const int64_t col0 = grid_round((c.x - d.x) / s), col1 = grid_round((c.x + v.viewport.x) / s);
  const int64_t rows = std::max<int64_t>(0, row1 + cell.margin - row0);
  const int64_t cols = std::max<int64_t>(0, col1 + cell.margin - col0);
  out.reserve(static_cast<size_t>(rows + cols));
  for (int64_t i = row0; i < row1 + cell.margin; ++i)
    out.push_back({{c.x - d.x, i * s}, {v.viewport.x + c.x + d.x, i * s}, 5 * v.zoom.x});
  for (int64_t i = col0; i < col1 + cell.margin; ++i)
    out.push_back({{i * s, c.y - d.y}, {i * s, v.viewport.y + c.y + d.y}, 5 * v.zoom.y});
  return out;
}

EditorGrid::EditorGrid() { set_physics_processing(true); }

void EditorGrid::on_physics_process(double) { refresh(); }

void EditorGrid::refresh() {
  lines_.clear();
  auto* r = dynamic_cast<TrackEditor*>(parent());
  // The node shows exactly while the grid draws: whoever hid it (a thumbnail taken in play)
  // cannot leave the grid off once it is wanted again.
  const bool shown = r && r->grid && !r->playing() && !r->taking_ss();
  set_visible(shown);
  if (!shown) return;
  engine::Camera* cam = r->camera();
  if (!cam) return;
  GridView v;
  v.camera = cam->position();
  v.zoom = cam->zoom();
  v.viewport = r->viewport_size();
  const GridCell cell = grid_cell_for_zoom(v.zoom.x);
  r->cell_size = cell.size;
  lines_ = grid_lines(v, cell);
}

void EditorGrid::draw(engine::Canvas& c) {
  for (const GridLine& l : lines_) c.draw_line(l.a, l.b, kColour, l.width);
}

// ---- the toggle ----------------------------------------------------------------------------

void TrackEditor::_on_TB_Grid_button_up() {
  grid = !grid;
  if (auto* g = dynamic_cast<EditorGrid*>(grid_node)) {
    g->set_visible(grid);
    // The cell follows the camera from now on, not the one of the last time the grid was on.
    g->refresh();
  }
  // The toggle shows its state by its tint: gold while pressed.
  if (auto* b =
          dynamic_cast<engine::BaseButton*>(ui(std::string(editor::kEditorOptions) + "/TB_Grid")))
    b->set_modulate(b->pressed() ? engine::Color(1, 0.84, 0, 1) : engine::Color(1, 1, 1, 1));
}

double TrackEditor::snap_to_grid(double v) const { return grid_snap(v, cell_size); }
engine::Vec2 TrackEditor::snap_to_grid(engine::Vec2 v) const { return grid_snap(v, cell_size); }
engine::Vec2 TrackEditor::align_to_grid(engine::Vec2 p) const { return grid_align(p, cell_size); }

engine::Vec2 TrackEditor::view_to_world(engine::Vec2 view_pos) const {
  if (engine::Renderer* r = engine::Renderer::of(tree()); r && &r->tree() == tree())
    return r->view().view_to_world(tree(), view_pos);
  engine::Camera* c = engine::Camera::current_in(tree());
  return c ? c->world_to_view(viewport_size()).xform_inv(view_pos) : view_pos;
}

}  // namespace game
