#pragma once
// Draws a tree once a frame through a back-end (window, offscreen surface or null), and
// captures what the view shows. The game never knows which back-end runs.
#include <memory>

#include "engine/core/node_tree.h"
#include "engine/render/backend.h"
#include "engine/render/view.h"

namespace engine {

class Camera;
class Image;

class Renderer : public FrameHook {
 public:
  // Registers itself as a frame hook of `tree`; the newest live renderer is `active()`.
  Renderer(NodeTree& tree, std::unique_ptr<RenderBackend> backend, Vec2 design = {1080, 1920});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  static Renderer* active();
  // The newest renderer drawing `tree` (null when none): a scene's own screen.
  static Renderer* of(const NodeTree* tree);

  NodeTree& tree() const { return tree_; }
  View& view() { return view_; }
  const View& view() const { return view_; }
  RenderBackend& backend() const { return *backend_; }

  // May be transparent; captures keep its alpha.
  Color clear_color() const { return clear_; }
  void set_clear_color(Color c) { clear_ = c; }
  // Colour of the bars beside a view that does not fill the output.
  Color bar_color() const { return bars_; }
  void set_bar_color(Color c) { bars_ = c; }
  // Off: frames are drawn only for captures (headless runs stay fast).
  void set_draw_every_frame(bool on) { every_frame_ = on; }
  bool draw_every_frame() const { return every_frame_; }

  void draw() override;
  uint64_t frames_drawn() const { return frames_; }

  // Captures the view into w x h pixels (the whole view scaled, first row at the top).
  // Without a size: the view's size on the output. `camera` replaces the current camera;
  // a non-empty `rect` (view coordinates) captures only that part of the view.
  bool capture(PixelBuffer& out, int w = 0, int h = 0, const Camera* camera = nullptr,
               Rect2 rect = {});
  // The same into an image (empty on failure).
  Image capture_image(int w = 0, int h = 0, const Camera* camera = nullptr, Rect2 rect = {});

 private:
  void render_tree(const Transform2D& view_to_target, const Camera* camera);
  void sync_output();

  NodeTree& tree_;
  std::unique_ptr<RenderBackend> backend_;
  View view_;
  Color clear_{0, 0, 0, 1};
  Color bars_{0, 0, 0, 1};
  bool every_frame_ = true;
  uint64_t frames_ = 0;
  Renderer* previous_ = nullptr;
};

}  // namespace engine
