#pragma once
// The `MagneticField` of a placed object (a child of its sprite): an area that pulls the
// bodies inside its circle towards its centre. The circle is as wide as the sprite.
#include "engine/physics/area.h"

namespace game {

class MagneticField : public engine::Area {
  ENGINE_CLASS(MagneticField, engine::Area)
 public:
  MagneticField();
  static void bind(engine::ClassInfo&) {}

  void on_enter_tree() override;
};

}  // namespace game
