#pragma once
// Where the builder writes: files under the data folder, by relative path, folders made on
// first use. Every writer reports failure with one log line and the builder's exit code.
#include <map>
#include <string>
#include <string_view>

#include "engine/io/image.h"

namespace engine {
class Node;
}

namespace game::content {

class Output {
 public:
  explicit Output(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  bool png(const std::string& relative, const engine::Image& img);
  bool bytes(const std::string& relative, std::string_view data);
  // Saves a built subtree as a scene file and frees it; `what` names it in the log line.
  bool scene(const std::string& relative, engine::Node* top, const std::string& what = "");
  // Rebuilds a folder of the data folder from scratch (nothing stale survives a rebuild).
  bool fresh_folder(const std::string& relative);

  bool ok() const { return ok_; }
  int files() const { return files_; }
  void fail() { ok_ = false; }

 private:
  bool parent_folder(const std::string& relative);
  std::string root_;
  bool ok_ = true;
  int files_ = 0;
};

struct MarbleDef;
// A marble's trail and results colour, "#rrggbb": its own for a colour, else the colour its
// flag or face reads as.
std::string marble_colour(const MarbleDef& m);

// The generators, each writing its part of the data folder.
bool write_textures(Output& out);
bool write_sounds(Output& out);
bool write_music(Output& out);
// The marbles' names into the English translations (the catalogue is their one source).
bool write_marble_names(Output& out);
// The language switch's binding file, and the targets it holds by key number.
bool write_bindings(Output& out);
std::map<int, std::string> binding_targets();

}  // namespace game::content
