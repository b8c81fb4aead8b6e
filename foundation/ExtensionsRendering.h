#pragma once
// Extension helpers on what is drawn: the world box around a hierarchy's renderers, clearing a render texture.
#include "engine/core/Color.h"
#include "engine/graphics/Bounds.h"

namespace ik {

class Transform;
class RenderTexture;

namespace Extensions {

/// The world box around every mesh renderer of `t`'s hierarchy, inactive ones included: the first one
/// found (`t` itself first, then depth first) grown to hold the others. A hierarchy without renderers
/// gives an empty box at `t`'s position.
Bounds GetWorldBound(const Transform& t);

/// Makes the texture the active render target, clears its colour and depth to `color`, and makes the
/// previously active target active again. A missing texture does nothing.
void SetRenderTextureColor(RenderTexture* renderTexture, const Color& color);

}  // namespace Extensions
}  // namespace ik
