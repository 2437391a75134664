/*
 * Offers the pictures of a folder, or one dropped on the window, and answers with a signal that
 * carries PNG bytes. open_gallery lists the folder and either opens the panel or reports a refusal
 * through a deferred call. pick_file sends the chosen path through picture_to_png with the stored
 * options, then closes the picker and emits. request_permission only sets a flag, which the next
 * open_gallery reads to open even without a readable folder.
 */
#include "engine/os/image_picker.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/node_tree.h"
#include "engine/io/folders.h"
#include "engine/io/image.h"

namespace engine {

ENGINE_REGISTER_CLASS(LocalImagePicker);

namespace {

// Limit handed to read_file, 41943040 bytes, so a huge file is not pulled into memory.
constexpr uint64_t kMaxPictureBytes = 40u << 20;

bool is_picture_name(const std::string& n) {
  auto dot = n.rfind('.');
  // Names without a dot and hidden files are skipped. Only the part after the last dot counts, in
  // any letter case: "a.JPG" passes, "a.png.txt" does not.
  if (dot == std::string::npos || n[0] == '.') return false;
  std::string ext = n.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

// Judges by the first bytes, because a dropped file can have any name. The size tests come first
// so that short files are not read past their end.
bool has_picture_magic(const std::string& b) {
  static const char png[] = "\x89PNG\r\n\x1a\n";
  return (b.size() >= 8 && b.compare(0, 8, png, 8) == 0) ||
         (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
          static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF);
}

}  // namespace

std::string picture_to_png(const std::string& path, int max_w, int max_h, bool keep_aspect) {
  std::string bytes;
  if (!read_file(path, bytes, kMaxPictureBytes)) {
    log_line("image picker: cannot read " + path);
    return {};
  }
  // Runs before the decoder, so only data that starts like a PNG or JPEG reaches it.
  if (!has_picture_magic(bytes)) {
    log_line("image picker: " + path + " is not a PNG or JPEG picture");
    return {};
  }
  // The checked decoder reads the size from the header before decoding anything.
  Image img;
  if (!img.load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    log_line("image picker: cannot decode " + path);
    return {};
  }
  int w = img.width(), h = img.height();
  // A limit of zero or less becomes 1, which keeps the target size at one pixel or more.
  max_w = std::max(1, max_w);
  max_h = std::max(1, max_h);
  if (w > max_w || h > max_h) {
    if (keep_aspect) {
      // The smaller ratio makes both sides fit: 2000 x 1000 into 512 x 512 gives min(0.256, 0.512)
      // = 0.256, so 512 x 256.
      double s = std::min(static_cast<double>(max_w) / w, static_cast<double>(max_h) / h);
      // The floor of 1 matters for very thin pictures: 5000 x 2 into 512 x 512 would round the
      // height to 0.
      w = std::max(1, static_cast<int>(std::lround(w * s)));
      h = std::max(1, static_cast<int>(std::lround(h * s)));
    } else {
      // Each side is limited by itself, so the picture may be distorted: 2000 x 300 into 512 x 512
      // becomes 512 x 300.
      w = std::min(w, max_w);
      h = std::min(h, max_h);
    }
  }
  // A picture that already fits is not resampled, but it is still encoded again, so a JPEG also
  // comes out as PNG.
  if (w != img.width() || h != img.height()) img = img.resized(w, h);
  std::vector<uint8_t> png;
  if (!img.encode_png(png)) {
    log_line("image picker: cannot encode " + path);
    return {};
  }
  return std::string(png.begin(), png.end());
}

void ImagePicker::bind(ClassInfo& c) {
  c.method<ImagePicker>("set_options", [](ImagePicker& p, const Args& a) {
    p.set_options(a.size() > 0 ? static_cast<int>(a[0].as_int(512)) : 512,
                  a.size() > 1 ? static_cast<int>(a[1].as_int(512)) : 512,
                  a.size() > 2 && a[2].as_bool(),
                  a.size() > 3 ? static_cast<int>(a[3].as_int(90)) : 90,
                  a.size() > 4 ? a[4].as_string() : "png");
    return Value();
  });
  c.method<ImagePicker>("open_gallery", [](ImagePicker& p, const Args&) {
    p.open_gallery();
    return Value();
  });
  c.method<ImagePicker>("request_permission", [](ImagePicker& p, const Args&) {
    p.request_permission();
    return Value();
  });
  c.add_signal("image_request_completed");
  c.add_signal("permission_not_granted_by_user");
}

void ImagePicker::set_options(int width, int height, bool keep_aspect, int quality,
                              const std::string& format) {
  // Out-of-range sizes are pulled in, not refused: 0 becomes 1 and 10000 becomes 4096.
  width_ = std::clamp(width, 1, 4096);
  height_ = std::clamp(height, 1, 4096);
  keep_aspect_ = keep_aspect;
  quality_ = std::clamp(quality, 1, 100);
  format_ = format;  // the stand-in always answers PNG, which every reader takes
}

void LocalImagePicker::bind(ClassInfo& c) {
  c.prop("folder", &LocalImagePicker::folder);
  c.method<LocalImagePicker>("pick_file", [](LocalImagePicker& p, const Args& a) {
    return Value(!a.empty() && p.pick_file(a[0].as_string()));
  });
  c.method<LocalImagePicker>("close", [](LocalImagePicker& p, const Args&) {
    p.close();
    return Value();
  });
}

LocalImagePicker::LocalImagePicker() {
  set_name("LocalImagePicker");
  // Needed for file drops to arrive; on_input ignores them while the picker is closed.
  set_input_processing(true);
}

std::string LocalImagePicker::gallery_folder() const {
  if (!folder.empty()) return folder;
  // Without a usable HOME the path becomes "./Pictures", relative to the working directory.
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Pictures";
}

bool LocalImagePicker::list_pictures(std::vector<std::string>& names) const {
  names.clear();
  std::string dir = gallery_folder();
  if (!is_folder(dir)) return false;
  // Reading the names needs R_OK and reaching the files needs X_OK, so access is asked for both.
  std::vector<std::string> all = list_files(dir);
  // An unreadable folder lists as empty; tell it apart from an empty one.
  if (all.empty() && access(dir.c_str(), R_OK | X_OK) != 0) return false;
  for (const auto& n : all)
    if (is_picture_name(n)) names.push_back(n);
  std::sort(names.begin(), names.end());
  return true;
}

void LocalImagePicker::open_gallery() {
  std::vector<std::string> names;
  bool readable = list_pictures(names);
  // The first unreadable folder ends in a refusal. Once request_permission has been called, the
  // same folder opens the panel with an empty list and readable = false.
  if (!readable && !permission_asked_) {
    log_line("image picker: cannot read " + gallery_folder());
    // The deferred call looks the node up by id, as it may be freed first. Deferring also lets
    // open_gallery return before the handler runs.
    ObjectId me = id();
    if (tree())
      tree()->call_deferred(
          [me] {
            if (auto* p = Object::get<LocalImagePicker>(me))
              p->emit("permission_not_granted_by_user");
          },
          me);
    return;
  }
  // One request covers one opening; the next unreadable folder is refused again unless permission
  // is asked for again.
  permission_asked_ = false;
  open_ = true;
  open_panel(names, readable);
}

bool LocalImagePicker::pick_file(const std::string& path) {
  std::string png = picture_to_png(path, width_, height_, keep_aspect_);
  // A file that fails leaves the picker open, so the player can choose another.
  if (png.empty()) return false;
  // Closed before the signal, so a handler may open the gallery again without this call closing it
  // afterwards.
  close();
  emit("image_request_completed", {Value(Array{Value(std::move(png))})});
  return true;
}

void LocalImagePicker::close() {
  // Makes repeated calls harmless, so pick_file can call it whether or not the picker is open.
  if (!open_) return;
  open_ = false;
  close_panel();
}

void LocalImagePicker::on_input(const InputEvent& e) {
  if (!open_ || e.kind != InputKind::FileDrop) return;
  // The drop is taken even if the file turns out not to be a picture. While closed, it is left
  // unhandled for other nodes.
  e.handled = true;
  pick_file(e.text);
}

}  // namespace engine
