#pragma once
// A layer drawn in view coordinates on top of (or, with a negative index, behind) the world:
// the camera does not move what is under it. The world itself is layer 0; layers draw in
// order of their index, a layer with the same index as another after it in tree order.
// Its own position, rotation and scale place the whole layer in the view.
#include "engine/render/drawable.h"

namespace engine {

class ScreenLayer : public Drawable {
  ENGINE_CLASS(ScreenLayer, Drawable)
 public:
  ScreenLayer();
  static void bind(ClassInfo& c);
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

 private:
  int layer_ = 1;
};

}  // namespace engine
