#pragma once
// Every signal of an object as "name" or "name(args)", in the order they came.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace test_support {

struct Recorder {
  std::vector<std::string> events;
  void watch(engine::Object* o, std::initializer_list<const char*> signals) {
    for (const char* s : signals)
      o->connect(s, [this, s](const engine::Args& a) {
        std::string e = s;
        for (size_t i = 0; i < a.size(); ++i) {
          e += i ? "," : "(";
          e += a[i].to_string();
        }
        if (!a.empty()) e += ")";
        events.push_back(e);
      });
  }
};

}  // namespace test_support
