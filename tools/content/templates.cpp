// Templates of the data folder: the saved scenes the game and the editors instance (counter,
// timer, test marble, price tag, repeat label, palette objects) and the empty
// marble the marble editor starts from.
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/scene_codec.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "runtime/map_nodes.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/obj_tween.h"
#include "runtime/obj/price_tag.h"
#include "runtime/obj/teleport.h"
#include "runtime/obj/trail.h"
#include "tools/content/build_kit.h"
#include "tools/content/catalogue.h"
#include "tools/content/maps.h"
#include "tools/content/paint.h"

namespace game::content {

namespace {

bool save(Output& out, const std::string& relative, engine::Node* n) {
  return out.scene(relative + kSceneExt, n, "the template");
}

PlacedObject* marble(const std::string& name, const std::string& texture,
                     const std::string& colour) {
  PlacedObject* b = body(name, {}, Shape::circle(65.5), {texture, "#ffffff"});
  b->obj_name = name;
  b->body_mode = 2;
  marble_material(b);
  b->trail = true;
  auto* tr = new Trail();
  tr->set_name("Trail");
  tr->colors = engine::Value::array({colour, colour});
  b->add_child(tr);
  return b;
}

}  // namespace

bool write_templates(Output& out) {
  out.fresh_folder("assets");
  out.fresh_folder("assets/objects");
  save(out, "assets/Counter", new TrackCounter());
  save(out, "assets/Timer", new TrackTimer());
  save(out, "assets/testmarble", marble("Marble", "textures/marbles/color_9.png", "2563eb"));

  // The price tag of a shop item: a lock picture with the price below it.
  {
    auto* tag = new PriceTag();
    tag->set_name("S_Locked");
    engine::Texture t = engine::Texture::load("textures/locked.png");
    tag->set_texture(t);
    tag->set_scale({0.45, 0.45});
    tag->set_modulate(hex(ui::kInk));
    auto* price = new ObjLabel();
    price->set_name("Label");
    price->label_text = "100";
    price->label_fsize = 40;
    price->label_align = 1;
    price->outline = true;
    price->set_position({0, 70});
    tag->add_child(price);
    save(out, "assets/locked_item", tag);
  }
  // The repetition count above a marble or track button.
  {
    auto* l = new ObjLabel();
    l->set_name("L_Repeat");
    l->label_text.clear();
    l->label_value = "2";
    l->label_fsize = 48;
    l->label_align = 1;
    l->outline = true;
    l->outline_size = 5;
    l->set_position({0, -80});
    save(out, "assets/L_Repeat", l);
  }

  // Palette objects of the editor.
  {
    PlacedObject* tp =
        body("teleport", {}, Shape::circle(50), {"interface/palette/teleport.png", "#ffffff"});
    tp->body_mode = 3;
    auto* t = new Teleport();
    t->set_name("Teleport");
    tp->add_child(t);
    save(out, "assets/objects/teleport", tp);
    PlacedObject* target =
        body("tp_target", {}, Shape::circle(50), {"interface/palette/tp_target.png", "#ffffff"});
    target->body_mode = 3;
    auto* tt = new Teleport();
    tt->set_name("Teleport");
    tt->is_target = true;
    target->add_child(tt);
    save(out, "assets/objects/tp_target", target);
  }
  {
    // A path point with its two tangent handles: small bodies of their own, so a tap picks
    // a handle over its point, placed where the editor resets them.
    PlacedObject* pt =
        body("path_point", {}, Shape::circle(20), {"textures/objects/1.png", ui::kOrange});
    for (auto [name, x] : {std::pair{"LeftTan", -256.0}, std::pair{"RightTan", 256.0}})
      pt->add_child(body(name, {x, 0}, Shape::circle(12), {"textures/objects/1.png", ui::kOrange}));
    save(out, "assets/objects/path_point", pt);
  }
  {
    PlacedObject* rider =
        body("path_rider", {}, Shape::rect(200, 30), {"textures/objects/rounded.png", ui::kBlue});
    save(out, "assets/objects/path2d", slide_path("path2d", rider, {0, 0}, {400, 0}, 3));
  }
  {
    PlacedObject* f =
        body("magnetic_field", {}, Shape::circle(150), {"textures/objects/1.png", "#ef476f40"});
    f->body_mode = 3;
    f->grav_dir = 0;
    save(out, "assets/objects/magnetic_field", f);
  }
  {
    PlacedObject* l = body("label", {}, Shape::rect(300, 80), {});
    label(l, "Text", 64, ui::kInk);
    save(out, "assets/objects/label", l);
  }
  {
    auto* tr = new Trail();
    tr->set_name("Trail");
    tr->colors = engine::Value::array({"ffffff", "ffffff"});
    save(out, "assets/objects/trail", tr);
  }
  save(out, "assets/objects/axle",
       axle_body("axle", {}, Shape::circle(16), {"textures/objects/1.png", ui::kGrey}));
  {
    auto* rot = new TweenRot();
    rot->set_name("TweenRot");
    rot->ini_val = 0.0;
    rot->fin_val = 360.0;
    save(out, "assets/objects/tween", rot);
  }

  // The empty marble of the marble editor: one white base shape.
  {
    MapScene s;
    PlacedObject* base =
        body("0", {540, 960}, Shape::circle(200), {"textures/objects/1.png", "#ffffff"});
    base->obj_name = "Marble";
    s.add(base);
    if (!s.write(out.path("assets/emptymarble"), "emptymarble", "Marble")) out.fail();
  }
  return out.ok();
}

}  // namespace game::content
