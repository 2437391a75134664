#include "engine/text/translation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

using namespace engine;

namespace {

Translations sample() {
  Translations t;
  t.add("en", "KEY1", "Play");
  t.add("en", "KEY2", "Options");
  t.add("en", "KEY3", "Shop");
  t.add("pt", "KEY1", "Jogar");
  t.add("pt", "KEY2", "Opções");
  t.add("pt_BR", "KEY1", "Jogar!");
  t.add("pt_BR", "KEY2", "");  // not translated yet
  t.add("zh_CN", "KEY1", "开始");
  return t;
}

TEST(Translations, FallbackTable) {
  Translations t = sample();
  struct Case {
    const char *locale, *key, *want;
  } cases[] = {
      {"pt_BR", "KEY1", "Jogar!"},  // own locale
      {"pt_BR", "KEY2", "Opções"},  // empty entry falls to the language
      {"pt_BR", "KEY3", "Shop"},    // then to English
      {"pt", "KEY1", "Jogar"},
      {"pt_PT", "KEY1", "Jogar"},  // an unknown region uses the language
      {"zh_CN", "KEY1", "开始"},
      {"zh", "KEY1", "Play"},         // the language alone knows nothing of zh_CN
      {"de", "KEY2", "Options"},      // no German at all
      {"pt_BR", "KEY999", "KEY999"},  // missing everywhere: the key itself
      {"pt-BR", "KEY1", "Jogar!"},
  };
  for (const Case& c : cases) {
    t.set_locale(c.locale);
    EXPECT_EQ(t.tr(c.key), c.want) << c.locale << " " << c.key;
  }
  EXPECT_EQ(Translations::fallback_chain("en"), std::vector<std::string>{"en"});
}

TEST(Translations, LoadsTheLocaleFilesOfAFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tr_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
  write("en.cfg", "[Texts]\nKEY1 = \"Play\"\nKEY53 = \"NEXT\\nROUND\"\n");
  write("ru.cfg", "[Texts]\nKEY1 = \"Играть\"\nKEY2 = 5\n");
  write("languages.cfg", "[Languages]\nnames = [\"English\"]\nlocales = [\"en\"]\n");
  write("de.cfg", "[Texts]\nKEY1 = \"Spielen\n");  // broken: nothing of it is kept
  std::vector<std::string> lines;
  auto old = set_log_sink([&](const std::string& l) { lines.push_back(l); });
  Translations t;
  EXPECT_EQ(t.load_folder(dir.string()), 2);
  set_log_sink(old);
  EXPECT_EQ(lines.size(), 2u);  // the broken file and the number in ru.cfg
  EXPECT_FALSE(t.has_locale("de"));
  EXPECT_FALSE(t.has_locale("languages"));
  t.set_locale("ru");
  EXPECT_EQ(t.tr("KEY1"), "Играть");
  EXPECT_EQ(t.tr("KEY2"), "KEY2");
  EXPECT_EQ(t.tr("KEY53"), "NEXT\nROUND");
  fs::remove_all(dir);
}

TEST(Translations, LocaleNames) {
  for (const char* ok : {"en", "pt_BR", "zh_CN", "fil", "az_AZ"})
    EXPECT_TRUE(Translations::is_locale_name(ok)) << ok;
  for (const char* bad : {"languages", "e", "EN", "pt_", "pt-BR", "../en", ""})
    EXPECT_FALSE(Translations::is_locale_name(bad)) << bad;
}

}  // namespace
