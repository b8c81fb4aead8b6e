#pragma once
// Switches the scene's materials between colour and a grey look (the "MonoChrome" shader, whose
// "_TransitionValue" blends from the colour at 0 towards "_BlendColor"-tinted grey at 0.9) and keeps chosen
// objects in colour through private copies of their materials. G switches everything to grey or back.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/graphics/Material.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Material;
class MeshRenderer;

/// The colour/grey switch; a single instance.
class MonoChromeManager : public Component {
public:
    /// The shader of the grey look and its two properties.
    static constexpr const char* kShader = "MonoChrome";
    static constexpr const char* kTransitionValue = "_TransitionValue";
    static constexpr const char* kBlendColor = "_BlendColor";
    /// The transition of the grey look.
    static constexpr float kGray = 0.9f;

    /// The single instance; none when it is destroyed.
    inline static Ref<MonoChromeManager> instance;
    /// The registered instance, else the scene's first one (registered then), else null.
    static MonoChromeManager* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Every renderer in `objectTo` and its children, inactive ones too: its private materials in colour.
    static void MakeObjectColoured(GameObject* objectTo);
    /// The same, grey.
    static void MakeObjectGray(GameObject* objectTo);
    /// Every scene material drawn with the default lit shader takes the "MonoChrome" shader.
    void SwitchProjectMaterials();
    /// Every scene material grey, tinted `grayColor`.
    void SwitchAllGray();
    /// Every scene material in colour.
    void SwitchAllColoured();

    /// The shared materials of every renderer of the scene, inactive ones included, each once; renderers on
    /// the built-in white material are given the manager's own first.
    std::vector<Material*> SceneMaterials();
    bool isGray() const { return _isGray; }

    /// Scene-file fields and operations.
    static void Declare(Declaration<MonoChromeManager>& d);

private:
    void AdoptDefault(MeshRenderer& renderer);

    Color _grayColor{0.8f, 0.8f, 0.8f, 1.0f};
    std::vector<Ref<GameObject>> _colouredObjects;
    KeyCode _switchKey = KeyCode::G;
    bool _isGray = false;
    std::unique_ptr<Material> _default;
};

}  // namespace ik
