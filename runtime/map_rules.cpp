/*
 * Builds the one allow-list of node kinds and handler methods for map scenes. The lambda runs on
 * the first call, and later calls return a reference to the same constant object.
 */
#include "runtime/map_rules.h"

#include "runtime/object_files.h"

namespace game {

const engine::SceneRules& map_scene_rules() {
  static const engine::SceneRules rules = [] {
    engine::SceneRules r;
    // Kinds are matched as text, so a renamed class or a new kind that maps should carry needs its
    // entry changed here too.
    r.kinds = {
        // placed objects and what they carry
        "PlacedObject",
        "Axle",
        "PathObject",
        "PathFollower",
        "Teleport",
        "LaserBeam",
        "MagneticField",
        "PinJoint",
        "Trail",
        "ObjLabel",
        "PriceTag",
        // shapes and drawables
        "CircleShape",
        "RectangleShape",
        "PolygonShape",
        "Sprite",
        "Polygon",
        "Polyline",
        // animation, counters and timers
        "Tween",
        "ObjTween",
        "TweenRot",
        "TweenScale",
        "TrackCounter",
        "TrackTimer",
    };
    r.methods = {kBodyHandler, kInputHandler, kAxleInputHandler, kTeleportHandler};
    r.max_depth = 64;
    return r;
  }();
  return rules;
}

}  // namespace game
