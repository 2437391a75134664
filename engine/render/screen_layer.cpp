#include "engine/render/screen_layer.h"

namespace engine {

ENGINE_REGISTER_CLASS(ScreenLayer);

ScreenLayer::ScreenLayer() {
  set_coordinate_root();
  set_meta("_coordinate_root", true);  // as saved scenes and other readers know it
}

void ScreenLayer::bind(ClassInfo& c) {
  c.prop("layer", &ScreenLayer::layer, &ScreenLayer::set_layer);
}

}  // namespace engine
