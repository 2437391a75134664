/*
 * Registers Probe and binds its members to names, so tests reach them through get, set, call and
 * signals.
 */
#include "test_helpers.h"

ENGINE_REGISTER_CLASS(Probe);

void Probe::bind(engine::ClassInfo& c) {
  c.prop("speed", &Probe::speed);
  c.prop("count", &Probe::count);
  c.prop("label", &Probe::label);
  c.prop("on_value", &Probe::on_value, engine::PropKind::Nullable, engine::Type::Int);
  c.prop("anything", &Probe::anything);
  c.method<Probe>("hit", [](Probe& p, const engine::Args& a) {
    p.calls.push_back(a);
    if (p.trace) p.trace->push_back("hit:" + p.name());
    // The running count, so the first hit returns 1.
    return engine::Value(static_cast<int64_t>(p.calls.size()));
  });
  c.add_signal("poked");
}
