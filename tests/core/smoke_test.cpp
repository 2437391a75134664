/*
 * Steps an empty tree three times and expects three counted physics frames.
 */
#include <gtest/gtest.h>

#include "engine/core/node_tree.h"

TEST(Smoke, TreeSteps) {
  engine::NodeTree tree;
  tree.step(3);
  EXPECT_EQ(tree.physics_frames(), 3u);
}
