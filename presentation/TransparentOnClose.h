#pragma once
// Things that fade to 20 % opacity while something is close: a TransperentTrigger (on the one who comes
// close, with a trigger collider) tells each object entering it that has an ITranparentOnClose to go
// see-through, and to come back when it leaves. AbstractTranparentOnClose fades the renderers, images and
// texts it lists; TransparentOnClose is its plain form for scene files.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Image;
class MeshRenderer;
class Text;

/// Something that can go see-through.
class ITranparentOnClose {
public:
    virtual ~ITranparentOnClose() = default;
    virtual void SetTransparent() = 0;
    virtual void ResetDefaults() = 0;
};

/// Fades listed renderers and interface elements.
class AbstractTranparentOnClose : public Component, public ITranparentOnClose {
public:
    /// Opacity while something is close.
    static constexpr float kTransparentAlpha = 0.2f;

    std::vector<Ref<MeshRenderer>> RenderersToMakeTransparent;
    std::vector<Ref<Image>> ImagesToMakeTransparent;
    std::vector<Ref<Text>> TextToMakeTransparent;
    std::vector<Ref<Text>> TMPTextToMakeTransparent;
    float AlphaTransitionDuration = 0.1f;

    void SetTransparent() override { FadeTo(kTransparentAlpha); }
    void ResetDefaults() override { FadeTo(1.0f); }

    static void Declare(Declaration<AbstractTranparentOnClose>& d);

protected:
    AbstractTranparentOnClose() = default;

private:
    void FadeTo(float alpha);
};

/// The fading group as scene files use it.
class TransparentOnClose final : public AbstractTranparentOnClose {
public:
    static void Declare(Declaration<TransparentOnClose>& d) { d.Inherit<AbstractTranparentOnClose>(); }
};

/// Fades what enters its trigger.
class TransperentTrigger : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace ik
