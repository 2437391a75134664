#pragma once
// A picker of pictures from the user's gallery. Answers come later, on the main thread:
// image_request_completed(images) with an array of encoded pictures (byte strings), or
// permission_not_granted_by_user.
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

class ImagePicker : public Node {
  ENGINE_CLASS(ImagePicker, Node)
 public:
  static void bind(ClassInfo& c);

  // Pictures are scaled to fit width x height (keeping the aspect when asked) and encoded.
  void set_options(int width, int height, bool keep_aspect, int quality, const std::string& format);
  int max_width() const { return width_; }
  int max_height() const { return height_; }
  bool keep_aspect() const { return keep_aspect_; }

  virtual void open_gallery() = 0;
  virtual void request_permission() = 0;

 protected:
  int width_ = 512, height_ = 512;
  bool keep_aspect_ = true;
  int quality_ = 90;
  std::string format_ = "png";
};

// The desktop stand-in: lists the PNG and JPEG pictures of a folder (`~/Pictures` unless
// `folder` says otherwise) with thumbnails, and takes a file dropped on the window while it
// is open. The picked picture is scaled to fit the options and sent as PNG bytes. A folder
// that cannot be read answers "permission refused" once; after the game asks for the
// permission again the picker opens anyway, so a dropped file still works and the game's
// ask-again loop ends.
class LocalImagePicker : public ImagePicker {
  ENGINE_CLASS(LocalImagePicker, ImagePicker)
 public:
  LocalImagePicker();
  static void bind(ClassInfo& c);

  std::string folder;  // empty: ~/Pictures

  void open_gallery() override;
  void request_permission() override { permission_asked_ = true; }

  std::string gallery_folder() const;
  // The picture files of the folder, sorted by name; false when it cannot be read.
  bool list_pictures(std::vector<std::string>& names) const;
  // Picks one file: decodes, scales and answers. False (one log line) for a file that is
  // not a readable PNG or JPEG.
  bool pick_file(const std::string& path);
  bool is_open() const { return open_; }
  void close();

  void on_input(const InputEvent& e) override;

 private:
  void open_panel(const std::vector<std::string>& names, bool readable);
  void close_panel();

  bool open_ = false;
  bool permission_asked_ = false;
  ObjectId panel_;
};

// Decodes a PNG or JPEG file, scales it to fit max_w x max_h (aspect kept; never enlarged)
// and encodes it as PNG. Empty on failure (one log line).
std::string picture_to_png(const std::string& path, int max_w, int max_h, bool keep_aspect);

}  // namespace engine
