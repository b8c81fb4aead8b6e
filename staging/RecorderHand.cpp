/*
 * Start decodes the Base64 picture into a texture and puts it on an image under an overlay canvas,
 * keeping references to the image and its rect for later calls. Update then reads the mouse and
 * keys once a frame and moves, scales or hides that image. Three tweens share the rect: one for
 * the press, one for the glide, one for the loop. A key that takes over the hand first kills the
 * tweens, so that an earlier motion does not go on under the new one.
 */
#include "staging/RecorderHand.h"

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace ik {
namespace {

// Gives the 6-bit value of a Base64 character, so 'a' is 26 and '0' is 52, or -1 outside the
// alphabet. '=' gives -1 too, as the caller handles padding itself.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

Vector2 Mouse() {
    const Vector3 m = Input::mousePosition();
    return {m.x, m.y};
}

}  // namespace

// Packs each four characters into 24 bits and cuts those into three bytes, one fewer per '='.
// "TWE=" has the values 19, 22, 4 and 0, which make 0x4D6100; with one '=' the bytes 0x4D and 0x61
// ("Ma") are kept. Empty text succeeds with no bytes. After a false result, bytes may still hold
// the groups decoded before the bad one.
bool RecorderHand::DecodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::array<int, 4> v{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding only at the very end, in the last one or two places.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[static_cast<std::size_t>(k)] = 0;
                ++padding;
                continue;
            }
            // A character after '=' in the last group, as in "TQ=A", is refused.
            if (padding > 0) return false;
            v[static_cast<std::size_t>(k)] = Base64Value(c);
            if (v[static_cast<std::size_t>(k)] < 0) return false;
        }
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        bytes.push_back(static_cast<char>((n >> 16) & 0xFF));
        if (padding < 2) bytes.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(n & 0xFF));
    }
    return true;
}

void RecorderHand::Start() {
    std::string bytes;
    _texture = std::make_shared<Texture2D>();
    const bool decoded = DecodeBase64(_handImageBase64, bytes) &&
                         _texture->LoadImage(std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // A picture that fails to decode is reported, and the canvas and image are still built with
    // the texture as it is.
    if (!decoded) Log::Warning("#RecorderHand: handImageBase64 of {} is not a Base64 PNG picture", gameObject().name);
    Scene* owner = scene();
    if (!owner) return;
    GameObject& canvasObject = owner->CreateObject("HandCanvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::ScreenSpaceOverlay);
    canvas.SetSortingOrder(kSortingOrder);
    GameObject& imageObject = owner->CreateObject("HandImage", &canvasObject.transform());
    RectTransform& rect = imageObject.AddComponent<RectTransform>();
    // With both anchors in the bottom-left corner, the anchored position counts from the same
    // corner as the mouse position, so the two can be used together directly.
    rect.SetAnchors(Vector2(0.0f), Vector2(0.0f));
    rect.SetPivot(Vector2(0.5f));
    Image& image = imageObject.AddComponent<Image>();
    const Rect whole{0.0f, 0.0f, static_cast<float>(_texture->width()), static_cast<float>(_texture->height())};
    image.SetSprite(Sprite::Create(_texture, whole, Vector2(0.5f), 100.0f));
    image.SetNativeSize();
    // The hand lies over the whole interface, so it must not catch the clicks meant for what is
    // under it.
    image.SetRaycastTarget(false);
    _handRectTransform = &rect;
    _handImage = &image;
}

// The loop has no end of its own, so it has to be stopped here.
void RecorderHand::OnDestroy() { KillHandTweens(); }

Vector2 RecorderHand::handPosition() const {
    RectTransform* rect = _handRectTransform.Get();
    return rect ? rect->anchoredPosition() : Vector2(0.0f);
}

// The pivot is the picture's centre, so the result is shifted to bring the fingertip under the
// cursor. For a 134 x 193 picture and a mouse at (500, 400) it is (547, 303.5): the left edge is
// then at 480, the fingertip at 500 and the top at 400.
Vector2 RecorderHand::FollowPoint(const Vector2& mouse) const {
    const Vector2 size = _texture
                             ? Vector2(static_cast<float>(_texture->width()), static_cast<float>(_texture->height()))
                             : Vector2(0.0f);
    return {mouse.x + size.x * 0.5f - kFingertipX, mouse.y - size.y * 0.5f};
}

void RecorderHand::KillHandTweens() {
    _scale.Kill();
    _glide.Kill();
    _loop.Kill();
}

// Replaces a press or lift still under way, starting from the scale reached so far. It ignores the
// time scale, so the hand also reacts while the game is paused or slowed.
void RecorderHand::ScaleHand(float scale) {
    RectTransform* rect = _handRectTransform.Get();
    if (!rect) return;
    _scale.Kill();
    // The picture is flat: its depth scale stays 1 so its matrix stays invertible.
    _scale = Tween::Scale(rect->transform(), Vector3(scale, scale, 1.0f), kPressTime).SetIgnoreTimeScale();
}

void RecorderHand::Update() {
    RectTransform* rect = _handRectTransform.Get();
    Image* image = _handImage.Get();
    if (!rect || !image) return;
    const Vector2 mouse = Mouse();
    if (Input::GetMouseButtonDown(0)) {
        // A press also ends a running glide or loop; the lift below replaces just the scale tween.
        KillHandTweens();
        ScaleHand(kPressedScale);
    }
    if (Input::GetMouseButtonUp(0)) ScaleHand(1.0f);
    if (Input::GetKeyDown(_animateToMousePosition)) {
        KillHandTweens();
        image->gameObject().SetActive(true);
        _glide =
            Tween::AnchorPos(*rect, Vector2(mouse.x + kGlideOffsetX, mouse.y + kGlideOffsetY), _handTransformDuration)
                .SetIgnoreTimeScale();
    }
    if (Input::GetMouseButtonUp(1)) ScaleHand(1.0f);
    if (Input::GetKeyDown(_recordMousePos1)) _mousePos1 = mouse;
    if (Input::GetKeyDown(_recordMousePos2)) _mousePos2 = mouse;
    if (Input::GetKeyDown(_handPortalLoop)) {
        // Following would overwrite the loop's position further down in each Update, so it goes
        // off first.
        _followMousePos = false;
        KillHandTweens();
        rect->SetAnchoredPosition(_mousePos1);
        Sequence loop = Tween::Sequence();
        // The first leg starts and ends at the first point, which makes it a pause there; the
        // second travels to the other point, and the yoyo plays both backwards on the way back.
        loop.Append(Tween::AnchorPos(*rect, _mousePos1, _handTransformDuration).SetEase(_loopEase))
            .Append(Tween::AnchorPos(*rect, _mousePos2, _handTransformDuration).SetEase(_loopEase))
            .SetLoops(-1, LoopType::Yoyo)
            .SetIgnoreTimeScale()
            .SetTarget(*rect);
        _loop = loop;
    }
    if (_followMousePos) rect->SetAnchoredPosition(FollowPoint(mouse));
    if (Input::GetKeyDown(_switchVisiblity)) {
        KillHandTweens();
        // Just the image's object is switched off. This component sits on another object, so its
        // Update goes on reading the key that shows the hand again.
        image->gameObject().SetActive(!image->gameObject().activeSelf());
    }
    if (Input::GetKeyDown(_switchMousePosition)) {
        KillHandTweens();
        // Switched on here, following takes effect in the next frame, since the step that moves
        // the hand has already run. Switched off, the hand stays where it is.
        _followMousePos = !_followMousePos;
    }
}

// The minimum of 0 belongs to the field declared just before it, the duration.
void RecorderHand::Declare(Declaration<RecorderHand>& d) {
    d.Field("followMousePos", &RecorderHand::_followMousePos)
        .Field("switchVisiblity", &RecorderHand::_switchVisiblity)
        .Field("animateToMousePosition", &RecorderHand::_animateToMousePosition)
        .Field("switchMousePosition", &RecorderHand::_switchMousePosition)
        .Field("recordMousePos1", &RecorderHand::_recordMousePos1)
        .Field("recordMousePos2", &RecorderHand::_recordMousePos2)
        .Field("handPortalLoop", &RecorderHand::_handPortalLoop)
        .Field("loopEase", &RecorderHand::_loopEase)
        .Field("handTransformDuration", &RecorderHand::_handTransformDuration)
        .Min(0)
        .Field("mousePos1", &RecorderHand::_mousePos1)
        .Field("mousePos2", &RecorderHand::_mousePos2)
        .Field("handImageBase64", &RecorderHand::_handImageBase64);
}

}  // namespace ik
