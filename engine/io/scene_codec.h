#pragma once
// Saved scenes: a node subtree written as text in the config syntax, and read back into the
// same objects.
//
//   [scene]
//   format = 1
//   nodes = 2
//   [node.0]
//   _name = "12"
//   _kind = "RigidBody"
//   position = Vector2(540.0, 300.0)
//   [node.1]
//   _name = "Shape"
//   _kind = "CollisionShape"
//   _parent = 0
//   [connections]
//   c.0 = ["body_entered", 0, 1, "_on_body_entered", 4, []]
//
// What is packed: the top node and every descendant whose owner is the top (a subtree that is
// not owned is left out whole, as internal children are). Per node: name, kind, parent index,
// the template it was made from (meta `_template`), groups, and every stored property whose
// value differs from a fresh node of that kind. Persistent connections between packed nodes
// are kept. Resources (curves, textures) travel as the stored properties their classes expose.
#include <set>
#include <string>

#include "engine/core/node.h"
#include "engine/io/config_file.h"

namespace engine {

// What a scene from an untrusted file may hold, given by the caller: the node kinds it may
// make and the methods its connections may call (a connection must also start at a signal of
// its own node's kind). A refused node is dropped with everything below it.
struct SceneRules {
  std::set<std::string> kinds;
  std::set<std::string> methods;
  int max_depth = 64;  // levels below the top node
};

class SceneCodec {
 public:
  // Encodes `top` and its owned subtree. Never fails for a live node.
  static ConfigFile pack(const Node& top);
  static std::string pack_text(const Node& top) { return pack(top).to_text(); }
  // Builds the subtree; null (and one log line) when the data is not a scene. Unknown or
  // refused kinds, nodes nested too deep and bad parent links drop with what is below them,
  // refused properties keep their defaults; each is logged once, naming `source`, and the
  // rest still loads. Without `rules` any registered kind and method is taken (built-in data)
  // and nesting stops at kMaxDepth.
  static Node* unpack(const ConfigFile& scene, const SceneRules* rules = nullptr,
                      const std::string& source = "scene");
  static Node* unpack_text(const std::string& text, const SceneRules* rules = nullptr);

  // Files: written atomically; a file that cannot be read gives null.
  static bool save(const Node& top, const std::string& path);
  static Node* load(const std::string& path, const SceneRules* rules = nullptr);

  // Makes `top` the owner of every node below it, so all of it is packed; nodes marked
  // `_internal` (made by their parent's class) and what is under them are left out.
  static void own_subtree(Node& top);

  static constexpr int kMaxNodes = 100000;
  // The recursive walks of a tree (entering, copying, freeing) stay well inside the stack.
  static constexpr int kMaxDepth = 256;
};

}  // namespace engine
