#pragma once
// Registration of the interface component types for scene files.

namespace ik {

/// Registers "Canvas", "RectTransform", "Image", "Text", "Button", "GridLayoutGroup", "ContentSizeFitter",
/// "ScrollRect", "RectMask" and "Billboard" (safe to call again).
void RegisterUiComponents();

}  // namespace ik
