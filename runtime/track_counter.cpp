/*
 * Reacts to a counter's new value: runs its event when the value equals the target, then writes
 * the value to the linked labels. Assigning `value` alone does nothing, so the writer must call
 * value_updated afterwards. Timers share show_on_labels.
 */
#include "runtime/track_counter.h"

#include "runtime/event_depth.h"
#include "runtime/obj/obj_label.h"
#include "runtime/obj/props.h"
#include "runtime/scene_root.h"
#include "runtime/text_format.h"

namespace game {

ENGINE_REGISTER_CLASS(TrackCounter);

void TrackCounter::bind(engine::ClassInfo& c) {
  using C = TrackCounter;
  using engine::PropKind;
  using engine::Type;
  c.prop("counter_name", &C::counter_name);
  c.prop("value", &C::value);
  c.prop("on_value", &C::on_value);
  c.prop("saved_id", &C::saved_id, PropKind::Nullable, Type::String);
  UpdateRecord::bind(c, &C::record);
  c.prop("update_labels", &C::update_labels);
  c.prop("update_backup", &C::update_backup);
  transient(c, "update_backup");
  c.prop("self_backup", &C::self_backup);
  transient(c, "self_backup");
  c.method<C>("value_updated", [](C& k, const engine::Args&) {
    k.value_updated();
    return engine::Value();
  });
}

void show_on_labels(const engine::Value& labels, const std::string& text) {
  for (const engine::Value& v : labels.items()) {
    engine::Node* obj = dynamic_cast<engine::Node*>(v.as_object());
    if (!obj) continue;
    if (auto* l = obj->find_child_of<ObjLabel>("Label")) {
      l->label_value = text;
      l->update_text();
    }
  }
}

void TrackCounter::value_updated() {
  if (!on_value.is_nil() && value.is_number() && value == on_value &&
      record.rate(Event::Tick) > 0) {
    // Its own event may write the target value again; the guard bounds that chain.
    EventDepthGuard guard("counter " + name());
    // Past the depth limit only the event is dropped; the labels below are still refreshed.
    if (guard.ok())
      if (SceneRoot* r = scene_root_of(this)) r->check_update_on_event(Event::Tick, this, nullptr);
  }
  // Read after the event: if that set 5 to 7, the nested call and this one both show 7. A negative
  // value leaves the old text standing.
  if (update_labels.size() > 0 && value.is_number() && value.as_real() >= 0)
    show_on_labels(update_labels, number_text(value));
}

}  // namespace game
