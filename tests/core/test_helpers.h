#pragma once
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "tests/support/log_capture.h"

using testsupport::LogCapture;

// A node class with a few properties and methods, for the core tests.
class Probe : public engine::Node {
  ENGINE_CLASS(Probe, engine::Node)
 public:
  static void bind(engine::ClassInfo& c);
  double speed = 0;
  int64_t count = 0;
  std::string label;
  engine::Value on_value;  // nullable int
  engine::Value anything;
  std::vector<std::string>* trace = nullptr;
  std::vector<engine::Args> calls;
  void on_physics_process(double) override {
    if (trace) trace->push_back("physics:" + name());
  }
};
