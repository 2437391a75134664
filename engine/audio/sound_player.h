#pragma once
// A node that plays one sound (a WAV or OGG of the data folder) on a bus.
#include <memory>
#include <string>

#include "engine/audio/sound_data.h"
#include "engine/core/node.h"

namespace engine {

class SoundPlayer : public Node {
  ENGINE_CLASS(SoundPlayer, Node)
 public:
  SoundPlayer();
  ~SoundPlayer() override;
  static void bind(ClassInfo& c);

  // The sound's path: relative paths are read from the built-in data folder.
  const std::string& stream() const { return stream_path_; }
  void set_stream(const std::string& path);
  void set_sound(std::shared_ptr<const SoundData> data, const std::string& name = "");
  bool has_stream() const { return data_ != nullptr; }
  double stream_length() const { return data_ ? data_->length() : 0; }

  const std::string& bus() const { return bus_; }
  void set_bus(const std::string& b);  // an unknown bus logs and plays on Master
  double volume_db() const { return volume_db_; }
  void set_volume_db(double db);
  double pitch_scale() const { return pitch_; }
  void set_pitch_scale(double p);  // kept above zero
  bool loop() const { return loop_; }
  void set_loop(bool l);
  bool autoplay = false;

  void play(double from_seconds = 0);
  void stop();
  bool playing() const;
  double position() const;
  void set_stream_paused(bool p);
  bool stream_paused() const { return paused_; }

  void on_enter_tree() override;
  void on_exit_tree() override;
  void on_ready() override;

 private:
  void push_params();

  int voice_;
  std::string stream_path_;
  std::shared_ptr<const SoundData> data_;
  std::string bus_ = "Master";
  int bus_idx_ = 0;
  double volume_db_ = 0;
  double pitch_ = 1;
  bool loop_ = false;
  bool paused_ = false;
  NodeTree* attached_ = nullptr;
};

}  // namespace engine
