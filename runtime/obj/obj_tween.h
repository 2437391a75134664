#pragma once
// Rotation and scale animations of a placed object: a tween child that loops the object's
// rotation (degrees) or scale between two values.
#include "engine/anim/tween.h"
#include "engine/render/drawable.h"

namespace game {

class PlacedBase;

class ObjTween : public engine::Tween {
  ENGINE_CLASS(ObjTween, engine::Tween)
 public:
  ObjTween();
  static void bind(engine::ClassInfo& c);

  bool repeat_anim = true;
  int64_t mode = 1;  // 1 forward, 2 forth and back, 3 backward
  bool has_delay = true;
  double delay = 0;
  bool delay_once = true;
  engine::Value ini_val, fin_val;  // degrees, or a 2D scale
  double duration = 3;
  int64_t trans_type = 0;  // linear
  int64_t ease_type = 3;   // out-in

  // One run from `ini_val` to `fin_val` (backward: the other way round).
  void run(bool backward = false);
  // Starts, backward in mode 3.
  void start_anim() { run(mode == 3); }
  // Puts the object at the run's start value and empties the tween.
  void reset_anim();

  engine::Drawable* target() const;

 protected:
  virtual const char* property() const = 0;
  virtual void on_run_started() {}
  // The value the mode-2 direction test compares with the ends.
  virtual engine::Value current_value() const = 0;
  virtual bool same(const engine::Value& a, const engine::Value& b) const = 0;
  // Work at the end of a run before the modes are applied.
  virtual void on_run_end() {}

 private:
  void completed();
};

class TweenRot : public ObjTween {
  ENGINE_CLASS(TweenRot, ObjTween)
 public:
  TweenRot();
  static void bind(engine::ClassInfo& c);

 protected:
  const char* property() const override { return "rotation_degrees"; }
  engine::Value current_value() const override;
  bool same(const engine::Value& a, const engine::Value& b) const override;
};

class TweenScale : public ObjTween {
  ENGINE_CLASS(TweenScale, ObjTween)
 public:
  TweenScale();
  static void bind(engine::ClassInfo& c);

  engine::Value last_col_mask = engine::Array{};  // mask positions cleared at zero scale

 protected:
  const char* property() const override { return "scale"; }
  void on_run_started() override;
  void on_run_end() override;
  // The scale rounded to whole numbers per axis; the object keeps its own scale.
  engine::Value current_value() const override;
  bool same(const engine::Value& a, const engine::Value& b) const override;
};

}  // namespace game
