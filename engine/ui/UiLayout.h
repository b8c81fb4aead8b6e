#pragma once
// The layout pass: screen canvases are placed over the screen, content-size fitters resize their rectangles
// (deepest first, so that a parent fits children that already have their size), grids arrange their children
// (outermost first), and every rectangle takes up its place. The event system runs it at the start of each
// frame and the renderer again before it draws.
namespace ik {

class Scene;
class RectTransform;

/// Runs layout.
class UiLayout {
  public:
    /// Lays out every root canvas of the scene.
    static void Run(Scene& scene);
    /// Lays out the tree under one rectangle now (after changing it in code, before reading sizes).
    static void RebuildImmediate(RectTransform& root);
};

}  // namespace ik
