/*
 * Checks ConfigFile both as a store of typed values and as a text format. The tests fill or parse
 * a ConfigFile and compare its text, order and values; the widest check is the closed circle of
 * set_value, to_text, parse, get_value and to_text again. Failures are held to one rule: a refused
 * set_value, parse or load leaves the earlier content as it was, and a failed parse gives its line
 * through error(). Nothing is shared between tests: those that expect log lines capture the log
 * themselves, and the one that writes files uses its own temporary folder.
 */
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/folders.h"
#include "test_util.h"

namespace {

using engine::Color;
using engine::ConfigFile;
using engine::Type;
using engine::Value;
using engine::Vec2;

// Same type at every level, same content (nan equal to nan).
bool same(const Value& a, const Value& b) {
  // Types are compared first so that whole 1 and real 1.0 differ; losing the .0 in the file would
  // turn a real into an int.
  if (a.type() != b.type()) return false;
  if (a.is_real() && std::isnan(a.as_real())) return std::isnan(b.as_real());
  if (!a.is_array()) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// The name is used as the key too, so it must be a legal key and unique in the table, or the key
// count after parsing falls short.
struct RoundTrip {
  const char* name;
  Value value;
  const char* text;  // how it is written
};

// Every value type writes to the expected text and reads back with its type.
TEST(ConfigFile, RoundTripOfEveryType) {
  // INT64_MIN needs its sign read together with its digits, since 9223372036854775808 alone is
  // above INT64_MAX.
  const RoundTrip cases[] = {
      {"int", 12, "12"},
      {"negative", -3, "-3"},
      {"int64", INT64_MIN, "-9223372036854775808"},
      {"whole_real", 1.0, "1.0"},
      {"real", 1.5, "1.5"},
      {"small_real", 1e-07, "1e-07"},
      {"big_real", 1e300, "1e+300"},
      {"third", 1.0 / 3.0, "0.3333333333333333"},
      {"negative_zero", -0.0, "-0.0"},
      {"inf", INFINITY, "inf"},
      {"minus_inf", -INFINITY, "-inf"},
      {"nan", NAN, "nan"},
      {"yes", true, "true"},
      {"no", false, "false"},
      {"nothing", Value(), "null"},
      {"text", "New Track", "\"New Track\""},
      {"empty_text", "", "\"\""},
      {"escapes", "a\"b\\c\nd\te\rf", "\"a\\\"b\\\\c\\nd\\te\\rf\""},
      {"control", std::string("\x01\x7f", 2) + std::string(1, '\0'), "\"\\u0001\\u007f\\u0000\""},
      {"unicode", "Jürgen 日本 🏁", "\"Jürgen 日本 🏁\""},
      {"vector", Vec2(540, -960.5), "Vector2(540.0, -960.5)"},
      {"color", Color(1, 0, 0.5, -0.5), "Color(1.0, 0.0, 0.5, -0.5)"},
      {"empty_array", Value::array({}), "[]"},
      {"nested", Value::array({1, 1.0, Value(), Value::array({"a", Value::array({})}), Vec2(1, 2)}),
       "[1, 1.0, null, [\"a\", []], Vector2(1.0, 2.0)]"},
      {"categories",
       Value::array({Value::array(
           {Value::array({3, "Walls"}), Value::array({Value::array({"12", "14"})})})}),
       "[[[3, \"Walls\"], [[\"12\", \"14\"]]]]"},
  };
  ConfigFile cfg;
  for (const auto& c : cases) ASSERT_TRUE(cfg.set_value("Settings", c.name, c.value)) << c.name;
  std::string text = cfg.to_text();
  for (const auto& c : cases)
    EXPECT_NE(text.find(std::string(c.name) + " = " + c.text + "\n"), std::string::npos)
        << c.name << " in\n"
        << text;

  ConfigFile back;
  ASSERT_TRUE(back.parse(text)) << back.error().line << ": " << back.error().message;
  ASSERT_EQ(back.section_keys("Settings").size(), std::size(cases));
  for (const auto& c : cases) {
    Value got = back.get_value("Settings", c.name);
    EXPECT_TRUE(same(got, c.value)) << c.name << ": " << got.to_string();
  }
  // Writing what was read gives the same text, so loading and saving a file again does not change
  // it.
  EXPECT_EQ(back.to_text(), text);
}

TEST(ConfigFile, OrderOfFirstWriteIsKept) {
  ConfigFile cfg;
  cfg.set_value("Settings", "version", 57);
  cfg.set_value("Settings", "map_name", "a");
  cfg.set_value("Other", "x", 1);
  cfg.set_value("Settings", "cam_pos", Vec2(1, 2));
  cfg.set_value("Settings", "version", 58);  // rewritten: keeps its place
  cfg.set_value("Other", "x", "now text");
  EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"Settings", "Other"}));
  EXPECT_EQ(cfg.section_keys("Settings"),
            (std::vector<std::string>{"version", "map_name", "cam_pos"}));
  EXPECT_EQ(cfg.to_text(),
            "[Settings]\nversion = 58\nmap_name = \"a\"\ncam_pos = Vector2(1.0, 2.0)\n\n"
            "[Other]\nx = \"now text\"\n");

  cfg.erase_section_key("Settings", "map_name");
  cfg.set_value("Settings", "map_name", "b");  // erased, so written anew at the end
  EXPECT_EQ(cfg.section_keys("Settings"),
            (std::vector<std::string>{"version", "cam_pos", "map_name"}));
  EXPECT_EQ(cfg.get_value("Settings", "cam_pos"), Value(Vec2(1, 2)));
  cfg.erase_section("Settings");
  EXPECT_FALSE(cfg.has_section("Settings"));
  EXPECT_EQ(cfg.get_value("Other", "x"), Value("now text"));
  EXPECT_TRUE(cfg.section_keys("missing").empty());
  EXPECT_EQ(cfg.get_value("missing", "k", 7), Value(7));
}

// The file keeps its own copy: changing a stored or read array does not reach the file.
TEST(ConfigFile, StoredArraysAreCopies) {
  ConfigFile cfg;
  Value list = Value::array({"12"});
  cfg.set_value("Settings", "sel_objs_ids", list);
  // A copied Value shares its array, so without a deep copy in set_value this push would reach the
  // stored list. The clear on the read value tests get_value the same way.
  list.array_ref().push_back("14");
  Value read = cfg.get_value("Settings", "sel_objs_ids");
  read.array_ref().clear();
  EXPECT_EQ(cfg.get_value("Settings", "sel_objs_ids"), Value::array({"12"}));
}

TEST(ConfigFile, RefusesWhatCannotBeWrittenBack) {
  ConfigFile cfg;
  LogCapture log;
  Value cyclic = Value::array({1});
  // The new element refers to the same array as the outer value, so a plain walk over it would
  // never end; set_value has to notice this and refuse.
  cyclic.array_ref().push_back(cyclic);  // shares itself
  Value deep = 1;
  // Each turn adds one level, so the result is one level deeper than the limit.
  for (int i = 0; i < ConfigFile::kMaxDepth + 1; ++i) deep = Value::array({deep});
  EXPECT_FALSE(cfg.set_value("Settings", "cyclic", cyclic));
  EXPECT_FALSE(cfg.set_value("Settings", "deep", deep));
  EXPECT_FALSE(cfg.set_value("Settings", "bad key", 1));
  EXPECT_FALSE(cfg.set_value("Settings", "k=v", 1));
  EXPECT_FALSE(cfg.set_value("Set]tings", "k", 1));
  EXPECT_FALSE(cfg.set_value("Settings", "", 1));
  EXPECT_EQ(log.lines.size(), 6u);
  // A refused key must not leave an empty section behind either.
  EXPECT_TRUE(cfg.sections().empty());
  cyclic.array_ref().clear();  // break the cycle so the test does not leak
}

TEST(ConfigFile, ReadsHandWrittenText) {
  ConfigFile cfg;
  ASSERT_TRUE(
      cfg.parse("\xEF\xBB\xBF; a comment\n"
                "top = 1\n"
                "  # another\n"
                "[ Settings ]\r\n"
                "cam_pos=Vector2( 1 , 2.5 )\r\n"
                "tint = Color(1, 0, 0)\n"
                "list = [1,\n"
                "   \"two\",\n"
                "   [3]\n"
                "]\n"
                "after = \"\\u00e9\\ud83c\\udfc1\\/\"\n"
                "key.with/odd-chars_0 = .5\n"
                "[Settings]\n"
                "top = 2\n"
                "[Empty]\n"))
      << cfg.error().line << ": " << cfg.error().message;
  // The first top stands before any heading and lands in the section with the empty name. The
  // second [Settings] adds to the first instead of replacing it, which is why its top = 2 is found
  // beside cam_pos.
  EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"", "Settings", "Empty"}));
  EXPECT_EQ(cfg.get_value("", "top"), Value(1));
  EXPECT_EQ(cfg.get_value("Settings", "top"), Value(2));
  EXPECT_TRUE(cfg.get_value("Settings", "cam_pos").is_vec2());
  EXPECT_EQ(cfg.get_value("Settings", "cam_pos"), Value(Vec2(1, 2.5)));
  // The text gives three parts; the alpha left out becomes 1.
  EXPECT_EQ(cfg.get_value("Settings", "tint"), Value(Color(1, 0, 0, 1)));
  EXPECT_EQ(cfg.get_value("Settings", "list"), Value::array({1, "two", Value::array({3})}));
  // The escapes d83c and dfc1 are a surrogate pair and must be joined into one character before it
  // is stored as UTF-8.
  EXPECT_EQ(cfg.get_value("Settings", "after"), Value("é🏁/"));
  EXPECT_EQ(cfg.get_value("Settings", "key.with/odd-chars_0"), Value(0.5));
  EXPECT_TRUE(cfg.has_section("Empty"));
  EXPECT_TRUE(cfg.section_keys("Empty").empty());
  // Keys before any heading are written first, without one, and read back the same.
  ConfigFile back;
  ASSERT_TRUE(back.parse(cfg.to_text()));
  EXPECT_EQ(back.to_text(), cfg.to_text());
}

// A bad file is an error at the right line, and the file keeps what it held before.
TEST(ConfigFile, MalformedTextIsRefusedWhole) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"[S]\nname = \"unterminated\nb = 1\n", 2},
      {"[S]\na = 1\nb = \"bad escape \\q\"\n", 3},
      {"[S]\nv = Vector2(1)\n", 2},
      {"[S]\nv = Vector2(1, 2, 3)\n", 2},
      {"[S]\nv = Vector2(1, \"x\")\n", 2},
      {"[S]\nv = Vector2 1, 2\n", 2},
      {"[S]\nc = Color(1, 2)\n", 2},
      {"[S]\na = 1\nb = 2 3\n", 3},
      {"[S]\nb = \"x\" ; no comments after values\n", 2},
      {"[S] trailing\n", 1},
      {"[S]\na = [1, 2\n\n", 2},
      {"[S]\na = [1,\n 2,,]\n", 3},
      {"[S]\na = [1 2]\n", 2},
      {"[S]\na = maybe\n", 2},
      {"[S]\na =\n", 2},
      {"[S]\njust words\n", 2},
      {"[S]\n= 1\n", 2},
      {"[]\n", 1},
      {"[S\n", 1},
      {"[S]\na = 99999999999999999999\n", 2},
      {"[S]\na = 1e999\n", 2},
      {"[S]\na = 1-2\n", 2},
      {"[S]\na = +1\n", 2},
      {"[S]\na = \"\\ud800\"\n", 2},
      {"[S]\na = \"\\u12\"\n", 2},
      {"[S]\na = -nope\n", 2},
  };
  for (const auto& c : cases) {
    ConfigFile cfg;
    // Content from before the parse. It must come through unchanged even when the fault comes
    // late, as in the rows whose first lines are valid.
    cfg.set_value("Before", "kept", 1);
    std::string before = cfg.to_text();
    EXPECT_FALSE(cfg.parse(c.text)) << c.text;
    EXPECT_EQ(cfg.error().line, c.line) << c.text << cfg.error().message;
    EXPECT_FALSE(cfg.error().message.empty());
    EXPECT_EQ(cfg.to_text(), before) << c.text;
  }
}

TEST(ConfigFile, DeepNestingIsRefusedNotOverflowed) {
  ConfigFile cfg;
  // Exactly kMaxDepth brackets, which is still accepted; set_value refuses an array one level
  // deeper.
  std::string ok(ConfigFile::kMaxDepth, '[');
  ok = "a = " + ok + std::string(ConfigFile::kMaxDepth, ']') + "\n";
  EXPECT_TRUE(cfg.parse(ok));
  // A million open brackets could exhaust the stack of a parser that recursed without counting, so
  // the depth limit has to stop it on the way down.
  std::string deep = "a = " + std::string(1000000, '[') + "\n";
  EXPECT_FALSE(cfg.parse(deep));
  EXPECT_EQ(cfg.error().line, 1);
}

TEST(ConfigFile, LoadAndSave) {
  TempFolder t;
  ConfigFile cfg;
  cfg.set_value("Settings", "map_name", "Autosave");
  ASSERT_TRUE(cfg.save(t / "map.cfg"));
  // The folder holds map.cfg alone, so no helper file of the save is left behind.
  EXPECT_EQ(engine::list_entries(t.path), (std::vector<std::string>{"map.cfg"}));
  ConfigFile back;
  ASSERT_TRUE(back.load(t / "map.cfg"));
  EXPECT_EQ(back.get_value("Settings", "map_name"), Value("Autosave"));

  // A broken file: one log line with the path and line; content and file left alone.
  engine::write_file_atomic(t / "broken.cfg", "[Settings]\nx = 1\ny = [\n");
  LogCapture log;
  EXPECT_FALSE(back.load(t / "broken.cfg"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("broken.cfg:3"), std::string::npos) << log.lines[0];
  EXPECT_EQ(back.get_value("Settings", "map_name"), Value("Autosave"));
  EXPECT_TRUE(engine::is_file(t / "broken.cfg"));

  EXPECT_FALSE(back.load(t / "missing.cfg"));
  // No text was read, so there is no line to name and 0 stands for that.
  EXPECT_EQ(back.error().line, 0);
  // The folders on the way to the file do not exist, and save reports that by returning false.
  EXPECT_FALSE(cfg.save(t / "no/such/folder.cfg"));
}

}  // namespace
