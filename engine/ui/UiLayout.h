#pragma once
// The layout pass: screen canvases are placed over the screen, content-size fitters resize their rectangles
// (deepest first, so that a parent fits children that already have their size), grids arrange their children
// (outermost first), and every rectangle takes up its place. The event system runs it at the start of each
// frame and the renderer again before it draws.
//
// A canvas is laid out again only when something its layout reads may have changed since its last pass: the
// scene's shape (Revision::structure(), which also moves when a rectangle's transform is moved locally), a
// rectangle's anchors, pivot or size, or what a fitter or grid measures (texts, sprites, grid and fitter
// settings, which call MarkDirty). A pass that itself changed something is followed by another the next frame,
// so every canvas settles where running the whole pass every frame would have left it.
#include <cstdint>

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
    /// Something a fitter or grid measures changed (a text, a sprite, a setting): canvases lay out again.
    static void MarkDirty() { ++_contentRevision; }
    /// Counts MarkDirty calls.
    static std::uint64_t contentRevision() { return _contentRevision; }

private:
    static inline std::uint64_t _contentRevision = 1;
};

}  // namespace ik
