#pragma once
// The application frame: `BackgroundLoad` lives from start to exit, under the tree's root
// beside the current scene, so it survives every scene switch. It carries what must cross a
// switch, owns the loading label over every scene, the back-button rule and the switch.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/timer.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "runtime/app_frame.h"

namespace game {

class BackgroundLoad : public AppFrame {
  ENGINE_CLASS(BackgroundLoad, AppFrame)
 public:
  BackgroundLoad();
  static void bind(engine::ClassInfo& c);
  // The one instance under the tree's root (null before it is added).
  static BackgroundLoad* of(const engine::NodeTree* tree);

  // The back-button window (seconds).
  static constexpr double kQuitWindow = 2.0;
  // The loading label's text size (the language switch may change it).
  static constexpr int kLoadingSize = 64;

  engine::Label* loading_label() const { return loading_; }
  engine::Timer* timer_quit() const { return timer_quit_; }

  // Replaces the current scene (at the end of the frame). False for an unknown scene.
  bool load_scene(const std::string& scene) override;
  engine::Texture user_load_icon(const std::string& path) const;
  // The operating system's back request: the first starts the window, a second inside it quits.
  void back_requested();

  // Shows `L_Loading` over every scene until hide_loading (a race leg loading, the bracket
  // reloading the menus). Loading is synchronous, so `work` (when given) runs only after a
  // frame has drawn the label: the player sees it for the whole load.
  void show_loading(std::function<void()> work = {});
  void hide_loading();
  bool loading_shown() const { return loading_->visible(); }

  void on_enter_tree() override;
  void on_input(const engine::InputEvent& e) override;
  void on_process(double dt) override;

 private:
  engine::Label* loading_ = nullptr;
  engine::Timer* timer_quit_ = nullptr;
  std::function<void()> after_shown_;
  uint64_t shown_at_ = 0;  // process frame count when the label was shown
};

// A font of the interface faces (primary first) at `size`, with a dark outline when
// `outline` > 0; a font without faces (it draws nothing) when the data has none.
engine::FontRef interface_font(int size, int outline = 0);

}  // namespace game
