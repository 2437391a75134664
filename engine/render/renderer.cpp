/*
 * Draws the tree through the back-end, either as a regular frame or as a capture read back into
 * pixels. Both paths refresh the output size first, begin a back-end frame, run render_tree with
 * their own view-to-target transform and then end the frame. Live renderers are also linked
 * through previous_, which lets active() fall back when the newest one goes.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/image.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {
// Process-wide: the newest live renderer, for callers that ask for "the screen" without a tree.
Renderer* g_active = nullptr;
}  // namespace

// A null back-end is replaced by a 1 x 1 null one, so backend_ can be used without a check.
Renderer::Renderer(NodeTree& tree, std::unique_ptr<RenderBackend> backend, Vec2 design)
    : tree_(tree), backend_(backend ? std::move(backend) : make_null_backend(1, 1)), view_(design) {
  previous_ = g_active;
  g_active = this;
  tree_.add_hook(this);
  sync_output();
}

Renderer::~Renderer() {
  tree_.remove_hook(this);
  if (g_active == this) g_active = previous_;
}

Renderer* Renderer::active() { return g_active; }

Renderer* Renderer::of(const NodeTree* tree) {
  if (!tree) return nullptr;
  const auto& hooks = tree->hooks();
  // Searched from the back for the newest; the cast skips hooks of other kinds.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (auto* r = dynamic_cast<Renderer*>(*it)) return r;
  return nullptr;
}

void Renderer::sync_output() {
  int w = 0, h = 0;
  backend_->output_size(w, h);
  view_.set_output_size(w, h);
}

void Renderer::render_tree(const Transform2D& view_to_target, const Camera* camera) {
  Canvas canvas(backend_.get());
  Transform2D world = camera ? camera->world_to_view(view_.size()) : view_.world_to_view(&tree_);
  world = view_to_target * world;
  for (const DrawItem& it : collect_draw_list(tree_.root())) {
    // Items under a layer bypass the world transform, so neither the tree's view nor a capture
    // camera moves them.
    Transform2D base = it.layer ? view_to_target * it.layer->transform() : world;
    canvas.set_transform(base * it.item->global_transform());
    canvas.set_tint(it.item->global_modulate() * it.item->self_modulate());
    canvas.set_effect(it.item->effect());
    it.item->draw(canvas);
    // A clip set by one item must not cut the next.
    canvas.clear_clip();
  }
  canvas.flush();
}

void Renderer::draw() {
  sync_output();
  if (!backend_->draws() || !every_frame_) return;
  Rect2 r = view_.output_rect();
  // An offset of up to half a pixel counts as no bars.
  bool bars = r.position.x > 0.5 || r.position.y > 0.5;
  if (!backend_->begin_frame(bars ? bars_ : clear_)) return;
  if (bars) {
    // The view's own background, inside the bars.
    Canvas c(backend_.get());
    c.draw_rect(r, clear_);
  }
  render_tree(view_.view_to_output(), nullptr);
  backend_->end_frame(true);
  ++frames_;
}

bool Renderer::capture(PixelBuffer& out, int w, int h, const Camera* camera, Rect2 rect) {
  // Emptied first, so a refused capture leaves no old pixels behind.
  out = {};
  if (!backend_->draws()) {
    log_line("render: the " + std::string(backend_->name()) + " back-end cannot capture");
    return false;
  }
  sync_output();
  Rect2 src = rect.size.x > 0 && rect.size.y > 0 ? rect : Rect2({0, 0}, view_.size());
  // One missing side is enough to replace both. A 1080 wide view shown 540 wide gives k = 0.5, so
  // a 200 x 100 rect becomes 100 x 50 pixels.
  if (w <= 0 || h <= 0) {
    double k = view_.output_rect().size.x / view_.size().x;
    if (!(k > 0)) k = 1;
    w = static_cast<int>(std::lround(src.size.x * k));
    h = static_cast<int>(std::lround(src.size.y * k));
  }
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    log_line("render: capture size " + std::to_string(w) + " x " + std::to_string(h) + " refused");
    return false;
  }
  if (!backend_->begin_frame(clear_, w, h)) return false;
  // src rectangle of the view -> the whole target
  Transform2D t;
  t.x = {w / src.size.x, 0};
  t.y = {0, h / src.size.y};
  // Moves the corner of src to the target's origin: src at (100, 50), scaled by 2, needs (-200,
  // -100).
  t.origin = {-src.position.x * t.x.x, -src.position.y * t.y.y};
  render_tree(t, camera);
  bool ok = backend_->read_pixels(out);
  // The frame is ended even when reading failed, and only after the read. Captures do not count in
  // frames_.
  backend_->end_frame(false);
  return ok;
}

Image Renderer::capture_image(int w, int h, const Camera* camera, Rect2 rect) {
  PixelBuffer px;
  if (!capture(px, w, h, camera, rect)) return {};
  Image img = Image::create(px.width, px.height);
  if (!img.empty()) std::copy(px.rgba.begin(), px.rgba.end(), img.data());
  return img;
}

}  // namespace engine
