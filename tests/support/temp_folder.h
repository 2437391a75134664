#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testsupport {

struct TempFolder {
  std::string path;
  explicit TempFolder(const std::string& prefix = "test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    path = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(const std::string& rel) const { return path + "/" + rel; }
};

}  // namespace testsupport
