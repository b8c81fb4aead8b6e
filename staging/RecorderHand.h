#pragma once
// A pointing hand drawn above everything that follows the mouse, presses down on clicks and can glide between
// two recorded points, so that a recording made with a mouse looks like a finger on a phone. Keys: Y shows or
// hides it, F glides it to the cursor, M switches following on or off, T and I record the two points, P loops
// between them.
#include <memory>
#include <string>

#include "engine/core/Maths.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ik {

class Texture2D;

/// The touch-hand overlay of recordings.
class RecorderHand : public Component {
public:
    /// The default picture: a 134 x 193 pointing hand, Base64 of a PNG, fingertip 20 px from the left at the top.
    static const char* const kDefaultHandImage;
    /// The sorting order of the hand's canvas: above every other canvas.
    static constexpr int kSortingOrder = 9999;
    /// The scale of a pressed hand, and the time it takes to press or lift.
    static constexpr float kPressedScale = 0.85f;
    static constexpr float kPressTime = 0.15f;
    /// Where the glide (F) puts the hand relative to the cursor.
    static constexpr float kGlideOffsetX = 40.0f;
    static constexpr float kGlideOffsetY = -80.0f;
    /// How far right of the picture's left edge the fingertip is.
    static constexpr float kFingertipX = 20.0f;

    /// Decodes the picture and builds "HandCanvas" with "HandImage" under it.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Decodes Base64 text; false on a character outside the alphabet or a wrong length.
    static bool DecodeBase64(std::string_view text, std::string& bytes);

    /// Where the hand sits (its anchored position, pixels from the bottom-left corner of the screen).
    Vector2 handPosition() const;
    /// The point following puts the hand at for a cursor position.
    Vector2 FollowPoint(const Vector2& mouse) const;
    RectTransform* handRectTransform() const { return _handRectTransform.Get(); }
    Image* handImage() const { return _handImage.Get(); }
    bool followMousePos() const { return _followMousePos; }
    const Vector2& mousePos1() const { return _mousePos1; }
    const Vector2& mousePos2() const { return _mousePos2; }
    /// True while the P loop runs.
    bool isLooping() const { return _loop.IsActive(); }

    /// Scene-file fields.
    static void Declare(Declaration<RecorderHand>& d);

private:
    void KillHandTweens();
    void ScaleHand(float scale);

    Ref<RectTransform> _handRectTransform;
    Ref<Image> _handImage;
    bool _followMousePos = true;
    KeyCode _switchVisiblity = KeyCode::Y;
    KeyCode _animateToMousePosition = KeyCode::F;
    KeyCode _switchMousePosition = KeyCode::M;
    KeyCode _recordMousePos1 = KeyCode::T;
    KeyCode _recordMousePos2 = KeyCode::I;
    KeyCode _handPortalLoop = KeyCode::P;
    Ease _loopEase = Ease::InSine;
    float _handTransformDuration = 0.2f;
    Vector2 _mousePos1{0.0f};
    Vector2 _mousePos2{0.0f};
    std::string _handImageBase64 = kDefaultHandImage;
    std::shared_ptr<Texture2D> _texture;
    Tween _scale;
    Tween _glide;
    Tween _loop;
};

}  // namespace ik
