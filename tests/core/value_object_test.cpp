/*
 * Checks how values compare, share and convert, and how objects expose properties, methods, ids
 * and signals by name. Probe supplies the bound members, and its calls list shows which calls
 * arrived. The object tests build on state left by earlier lines, so the order of their statements
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/core/value.h"
#include "test_helpers.h"

using engine::Array;
using engine::Value;

TEST(Value, IntsAndRealsStayDistinctButCompareByValue) {
  Value i = 1, r = 1.0;
  EXPECT_TRUE(i.is_int());
  EXPECT_TRUE(r.is_real());
  EXPECT_EQ(i, r);
  EXPECT_NE(Value(1), Value(1.5));
  EXPECT_NE(Value("1"), Value(1));
  EXPECT_EQ(Value(engine::Vec2(1, 2)), Value(engine::Vec2(1, 2)));
  // Arrays compare element by element under the same rule, so 1 matches 1.0 inside them too.
  EXPECT_EQ(Value::array({1, "a", Value::array({nullptr})}),
            Value::array({1.0, "a", Value::array({nullptr})}));
}

TEST(Value, ArraysAreSharedUntilDeepCopied) {
  Value a = Value::array({1, Value::array({2})});
  Value alias = a;
  Value copy = a.deep_copy();
  alias.array_ref().push_back(3);
  a.array_ref()[1].array_ref().push_back(4);
  // a now reads [1, [2, 4], 3], with the 3 pushed through alias, while copy is still [1, [2]].
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].size(), 1u);  // the nested array was copied too
  // Reading past the end gives nil.
  EXPECT_TRUE(a[99].is_nil());
}

TEST(Object, SetConvertsOnlyWhatTheRulesAllow) {
  Probe p;
  struct Case {
    const char* prop;
    Value v;
    bool ok;
  } cases[] = {
      {"speed", 3, true},           // int -> real
      {"speed", "fast", false},     // string -> real refused
      {"count", 4.0, true},         // whole real -> int
      {"count", 4.5, false},        // fractional real refused
      {"count", nullptr, false},    // not nullable
      {"on_value", nullptr, true},  // nullable
      {"on_value", 7, true},       {"on_value", "x", false}, {"anything", engine::Vec2(1, 1), true},
      {"missing", 1, false},
  };
  // One Probe takes all cases in turn, so the checks below also show that a refused set keeps the
  // old value: count stays 4 after 4.5 and null, on_value stays 7 after "x".
  for (const auto& c : cases)
    EXPECT_EQ(p.set(c.prop, c.v), c.ok) << c.prop << " " << c.v.to_string();
  EXPECT_TRUE(p.get("speed").is_real());
  EXPECT_EQ(p.get("count").as_int(), 4);
  EXPECT_TRUE(p.get("count").is_int());
  EXPECT_EQ(p.get("on_value"), Value(7));
}

TEST(Object, CallReachesRegisteredMethodsOnly) {
  Probe p;
  // Starts true, so the false below must have been written by call.
  bool found = true;
  EXPECT_EQ(p.call("hit", {1, 2}).as_int(), 1);
  p.call("free_now", {}, &found);  // a C++ method, not registered
  EXPECT_FALSE(found);
  EXPECT_EQ(p.calls.size(), 1u);
}

TEST(Object, StaleIdsNeverResolve) {
  engine::ObjectId id;
  {
    Probe p;
    id = p.id();
    // The id resolves while p lives; the end of this block destroys p, and the same id must then
    // give null.
    EXPECT_EQ(engine::Object::from_id(id), &p);
  }
  EXPECT_EQ(engine::Object::from_id(id), nullptr);
  Probe reuse;  // may take the same slot with a new generation
  EXPECT_EQ(engine::Object::from_id(id), nullptr);
  EXPECT_EQ(Value(&reuse).as_object(), &reuse);
}

TEST(Signals, ConnectOnceOneShotAndFreedTargets) {
  Probe src, dst;
  EXPECT_TRUE(src.connect("poked", dst.id(), "hit"));
  EXPECT_FALSE(src.connect("poked", dst.id(), "hit"));  // twice is refused
  int calls = 0;
  src.connect(
      "poked", [&](const engine::Args&) { ++calls; }, engine::kConnectOneShot);
  src.emit("poked", {5});
  src.emit("poked", {6});
  EXPECT_EQ(calls, 1);
  // One call per emission: the refused second connect added no duplicate.
  ASSERT_EQ(dst.calls.size(), 2u);
  EXPECT_EQ(dst.calls[1][0], Value(6));
  EXPECT_TRUE(src.is_connected("poked", dst.id(), "hit"));
  // On the heap so that it can be destroyed while src still holds the connection.
  auto* gone = new Probe();
  src.connect("poked", gone->id(), "hit");
  delete gone;
  src.emit("poked");  // the freed target is skipped, nothing crashes
  // dst is still reached in the emission that skips the freed target.
  EXPECT_EQ(dst.calls.size(), 3u);
}
