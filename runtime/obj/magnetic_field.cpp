#include "runtime/obj/magnetic_field.h"

#include "engine/physics/shapes.h"
#include "engine/render/sprite.h"

namespace game {

ENGINE_REGISTER_CLASS(MagneticField);

MagneticField::MagneticField() {
  set_name("MagneticField");
  // Made in code it pulls to its centre; a template's own settings replace these.
  set_gravity_mode(engine::AreaGravity::Combine);
  set_gravity_is_point(true);
  set_gravity_vector({0, 0});
}

void MagneticField::on_enter_tree() {
  engine::Area::on_enter_tree();
  auto* sprite = dynamic_cast<engine::Sprite*>(parent());
  if (!sprite || sprite->texture().empty()) return;
  for (engine::Node* k : children())
    if (auto* c = dynamic_cast<engine::CircleShape*>(k)) {
      c->set_radius(sprite->texture().width());
      break;
    }
}

}  // namespace game
