// The marbles' names in the English translations: the catalogue is their one source, so the
// builder writes them into the copy of en.cfg in the data folder, beside the hand-written
// texts, with the whole section in key order (each name key's marble button goes into the
// language switch's binding file, bindings.cpp).
#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/folders.h"
#include "tools/content/catalogue.h"
#include "tools/content/output.h"

namespace game::content {

namespace {

// KEY<n> keys by their number, any other key after them in its own order.
long key_number(const std::string& key) {
  if (key.rfind("KEY", 0) != 0 || key.size() == 3) return -1;
  char* end = nullptr;
  long n = std::strtol(key.c_str() + 3, &end, 10);
  return *end ? -1 : n;
}

}  // namespace

bool write_marble_names(Output& out) {
  const std::string rel = "translations/en.cfg";
  engine::ConfigFile en;
  if (engine::path_exists(out.path(rel)) && !en.load(out.path(rel))) {
    out.fail();
    return false;
  }
  for (const MarbleDef& m : marbles()) en.set_value("Texts", key_name(m), engine::Value(m.name));
  std::vector<std::string> keys = en.section_keys("Texts");
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    long x = key_number(a), y = key_number(b);
    if ((x < 0) != (y < 0)) return y < 0;
    return x < y;
  });
  engine::ConfigFile sorted;
  for (const std::string& s : en.sections())
    if (s != "Texts")
      for (const std::string& k : en.section_keys(s)) sorted.set_value(s, k, en.get_value(s, k));
  for (const std::string& k : keys) sorted.set_value("Texts", k, en.get_value("Texts", k));
  return out.bytes(rel, sorted.to_text());
}

}  // namespace game::content
