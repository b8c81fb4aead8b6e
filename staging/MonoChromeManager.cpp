#include "staging/MonoChromeManager.h"

#include <algorithm>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "foundation/SceneSingleton.h"

namespace ik {
namespace {

void SetTransition(GameObject* objectTo, float value) {
    if (!objectTo) return;
    for (MeshRenderer* renderer : objectTo->GetComponentsInChildren<MeshRenderer>(true)) {
        const int slots = std::max<int>(1, static_cast<int>(renderer->sharedMaterials().size()));
        for (int s = 0; s < slots; ++s) renderer->GetMaterial(s).SetFloat(MonoChromeManager::kTransitionValue, value);
    }
}

// The shaders the grey look replaces: the renderer's default lit one under its own and its usual other names.
bool IsDefaultLit(const std::string& shader) { return shader == "Lit" || shader == "Standard" || shader == "Diffuse"; }

}  // namespace

MonoChromeManager* MonoChromeManager::Instance() {
    if (MonoChromeManager* m = instance.Get()) return m;
    Scene* scene = SceneManager::Active();
    MonoChromeManager* found = scene ? scene->FindObjectOfType<MonoChromeManager>() : nullptr;
    if (found) instance = found;
    return found;
}

void MonoChromeManager::Awake() {
    // A second instance takes its whole object with it.
    if (MonoChromeManager* other = instance.Get(); other && other != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
}

void MonoChromeManager::Start() {
    // Renderers on the built-in material share the manager's before the kept objects take their copies.
    SceneMaterials();
    for (const Ref<GameObject>& ref : _colouredObjects) MakeObjectColoured(ref.Get());
}

void MonoChromeManager::Update() {
    if (!Input::GetKeyDown(_switchKey)) return;
    if (_isGray) {
        SwitchAllColoured();
    } else {
        SwitchProjectMaterials();
        SwitchAllGray();
    }
}

void MonoChromeManager::OnDestroy() { ReleaseInstance(instance, *this); }

void MonoChromeManager::MakeObjectColoured(GameObject* objectTo) { SetTransition(objectTo, 0.0f); }

void MonoChromeManager::MakeObjectGray(GameObject* objectTo) { SetTransition(objectTo, kGray); }

void MonoChromeManager::AdoptDefault(MeshRenderer& renderer) {
    if (!renderer.sharedMaterials().empty()) return;
    // Drawn with the renderer's built-in white material (or an untouched copy of it): it shares ours instead,
    // so that the switch reaches it. A copy with values of its own (a coloured object's) is left alone.
    const Material& m = renderer.RenderMaterial(0);
    if (m.shader != "Lit" || !m.floats().empty() || !m.vectors().empty() || !m.colors().empty() || m.mainTexture())
        return;
    if (!_default) _default = std::make_unique<Material>();
    renderer.SetSharedMaterial(_default.get());
}

std::vector<Material*> MonoChromeManager::SceneMaterials() {
    std::vector<Material*> materials;
    Scene* owner = scene();
    if (!owner) return materials;
    for (MeshRenderer* renderer : owner->FindObjectsOfType<MeshRenderer>(true)) {
        AdoptDefault(*renderer);
        for (const Ref<Material>& ref : renderer->sharedMaterials()) {
            Material* m = ref.Get();
            if (m && std::find(materials.begin(), materials.end(), m) == materials.end()) materials.push_back(m);
        }
    }
    return materials;
}

void MonoChromeManager::SwitchProjectMaterials() {
    for (Material* m : SceneMaterials()) {
        if (IsDefaultLit(m->shader)) m->shader = kShader;
    }
}

void MonoChromeManager::SwitchAllGray() {
    for (Material* m : SceneMaterials()) {
        m->SetColor(kBlendColor, _grayColor);
        m->SetFloat(kTransitionValue, kGray);
    }
    _isGray = true;
}

void MonoChromeManager::SwitchAllColoured() {
    for (Material* m : SceneMaterials()) m->SetFloat(kTransitionValue, 0.0f);
    _isGray = false;
}

void MonoChromeManager::Declare(Declaration<MonoChromeManager>& d) {
    d.Field("grayColor", &MonoChromeManager::_grayColor)
        .Field("ColouredObjects", &MonoChromeManager::_colouredObjects)
        .Field("switchKey", &MonoChromeManager::_switchKey)
        .Operation("SwitchProjectMaterials", &MonoChromeManager::SwitchProjectMaterials)
        .Operation("SwitchAllGray", &MonoChromeManager::SwitchAllGray)
        .Operation("SwitchAllColoured", &MonoChromeManager::SwitchAllColoured);
}

}  // namespace ik
