/*
 * Runs a node that stays in the tree across scene switches and holds the loading label on a layer
 * of its own. show_loading displays the label and can park a piece of work, which on_process runs
 * two process passes later. Back events go from on_input to back_requested, where a one-shot timer
 * decides between opening a window and quitting. The constructor creates the label and the timer,
 * so the other methods use both pointers without a null check.
 */
#include "app/background_load.h"

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/render/screen_layer.h"
#include "runtime/game_root.h"

namespace game {

ENGINE_REGISTER_CLASS(BackgroundLoad);

void BackgroundLoad::bind(engine::ClassInfo& c) {
  using B = BackgroundLoad;
  c.method<B>("show_loading", [](B& b, const engine::Args&) {
    b.show_loading();
    return engine::Value();
  });
  c.method<B>("hide_loading", [](B& b, const engine::Args&) {
    b.hide_loading();
    return engine::Value();
  });
}

engine::FontRef interface_font(int size, int outline) {
  auto f = std::make_shared<engine::Font>(engine::Font::from_faces(load_interface_faces(), size));
  if (outline > 0) f->set_outline(outline, {0.05, 0.05, 0.1, 1});
  return f;
}

BackgroundLoad::BackgroundLoad() {
  set_name(kNodeName);
  // The frame keeps working while a scene is paused (back button, loading label).
  set_pause_mode(engine::PauseMode::Process);
  set_input_processing(true);
  auto* overlay = new engine::ScreenLayer();
  overlay->set_name(kOverlay);
  overlay->set_layer(100);
  add_child(overlay);
  loading_ = new engine::Label();
  loading_->set_name(kLoadingName);
  loading_->set_text("Loading...");
  loading_->set_align(engine::TextAlign::Center);
  loading_->set_valign_center(true);
  loading_->set_rect({{0, 860}, {1080, 200}});
  loading_->set_visible(false);
  overlay->add_child(loading_);
  timer_quit_ = new engine::Timer();
  timer_quit_->set_name("Timer_Quit");
  // One-shot, so the timer reads as stopped again once the window has passed; back_requested tells
  // a first press from a second by that alone.
  timer_quit_->one_shot = true;
  timer_quit_->wait_time = kQuitWindow;
  add_child(timer_quit_);
}

BackgroundLoad* BackgroundLoad::of(const engine::NodeTree* tree) {
  return dynamic_cast<BackgroundLoad*>(AppFrame::of(tree));
}

bool BackgroundLoad::load_scene(const std::string& scene) {
  engine::NodeTree* t = tree();
  if (!t || !t->change_scene(scene)) {
    engine::log_line("scenes: no scene named " + scene);
    return false;
  }
  return true;
}

engine::Texture BackgroundLoad::user_load_icon(const std::string& path) const {
  // The `game::` prefix reaches the free function; the bare name would find this member and
  // recurse.
  return game::user_load_icon(path);
}

void BackgroundLoad::back_requested() {
  // With a window of 2 seconds, a back at 0 s and another at 1.5 s quit; a second one at 2.5 s
  // finds the timer stopped and opens a new window instead.
  if (timer_quit_->is_stopped()) {
    timer_quit_->start(kQuitWindow);
    return;
  }
  if (engine::NodeTree* t = tree()) t->quit(0);
}

void BackgroundLoad::on_enter_tree() {
  // The data folder is known by now; the faces are shared with every scene's labels.
  if (!loading_->own_font()) loading_->set_font(interface_font(kLoadingSize, 6));
}

void BackgroundLoad::show_loading(std::function<void()> work) {
  loading_->set_visible(true);
  engine::NodeTree* t = tree();
  if (!work) return;
  if (!t) {
    work();
    return;
  }
  // Holds one piece of work: a second call before the first has run replaces it. hide_loading
  // hides the label but leaves parked work in place.
  after_shown_ = std::move(work);
  shown_at_ = t->process_frames();
  set_processing(true);
}

void BackgroundLoad::hide_loading() { loading_->set_visible(false); }

void BackgroundLoad::on_process(double) {
  // Shown during a frame's input, physics or process: two process passes later that frame
  // has been drawn.
  if (!after_shown_ || !tree() || tree()->process_frames() < shown_at_ + 2) return;
  // Taken out and cleared before the call, because `work` may itself call show_loading; clearing
  // afterwards would wipe the work parked there and switch processing off under it.
  std::function<void()> work = std::move(after_shown_);
  after_shown_ = nullptr;
  set_processing(false);
  work();
}

void BackgroundLoad::on_input(const engine::InputEvent& e) {
  if (e.kind == engine::InputKind::Back && !e.handled) back_requested();
}

}  // namespace game
