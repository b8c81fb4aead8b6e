#pragma once
// Turns its object to face the camera after every update (price labels, health bars, ground rings seen at an
// angle): either parallel to the view (the object takes the camera's rotation) or with its forward axis along
// the line from the camera to the object. Either way its front, the side a canvas is read from, faces the
// camera.
#include "engine/graphics/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Transform.h"

namespace ik {

/// Keeps its object facing a camera.
class Billboard : public Component {
public:
    /// How the object turns.
    enum class Mode { MatchCamera, LookFromCamera };

    Mode mode() const { return _mode; }
    void SetMode(Mode m) {
        _mode = m;
        _faced.Forget();
    }
    /// The camera faced: the set one, else the main camera.
    Camera* camera() const;
    void SetCamera(Camera* c) {
        _camera = c;
        _faced.Forget();
    }
    /// Whether only the turn about the world's up axis follows the camera (the object stays upright).
    bool keepUpright() const { return _keepUpright; }
    void SetKeepUpright(bool on) {
        _keepUpright = on;
        _faced.Forget();
    }

    /// Turns the object now.
    void Face();

    void LateUpdate() override { Face(); }

    static void Declare(Declaration<Billboard>& d);

private:
    Mode _mode = Mode::MatchCamera;
    Ref<Camera> _camera;
    bool _keepUpright = false;
    PoseWatch<2> _faced;  // this object and the camera when last turned
};

template <>
struct EnumNames<Billboard::Mode> {
    static constexpr std::array names{"MatchCamera", "LookFromCamera"};
};

}  // namespace ik
