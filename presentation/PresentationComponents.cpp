/*
 * Binds component classes to the text names under which the registry knows them. The work is done
 * on the first call, and later calls return at once, so several start-up paths may call it. It has
 * to run before anything looks these names up in the registry.
 */
#include "presentation/PresentationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "presentation/ActiveSetter.h"
#include "presentation/AnimateLineRendererPoints.h"
#include "presentation/ButtonPopAnim.h"
#include "presentation/CSFSolver.h"
#include "presentation/CircularPositioner.h"
#include "presentation/GaussianBlur.h"
#include "presentation/GridMeshUpdate.h"
#include "presentation/LineRenderer.h"
#include "presentation/MeshDeformer.h"
#include "presentation/Pointer.h"
#include "presentation/ResponsiveLayout.h"
#include "presentation/SphericalMaskController.h"
#include "presentation/TimedEvent.h"
#include "presentation/TrajectoryPreview.h"
#include "presentation/TransparentOnClose.h"
#include "presentation/UIAnimationPlayer.h"
#include "presentation/UIJoystick.h"
#include "presentation/UIMover.h"

namespace ik {

void RegisterPresentationComponents() {
    // A plain flag without a lock, so calls are expected from one thread at a time.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = ComponentRegistry::Instance();
    // The string is a key separate from the class name: renaming a class leaves it as it is, while
    // changing the string breaks scene files that use the old one.
    r.Register<UIJoystick>("UIJoystick");
    r.Register<UIMover>("UIMover");
    r.Register<ButtonPopAnim>("ButtonPopAnim");
    r.Register<ActiveSetter>("ActiveSetter");
    r.Register<UIAnimationPlayer>("UIAnimationPlayer");
    r.Register<ResponsiveOverYAnim>("ResponsiveOverYAnim");
    r.Register<ResponsiveOverYPositionRect>("ResponsiveOverYPositionRect");
    r.Register<ResponsiveScaleFitter>("ResponsiveScaleFitter");
    r.Register<ResponsiveTabletScale>("ResponsiveTabletScale");
    r.Register<AdjustGridLayoutCellSize>("AdjustGridLayoutCellSize");
    r.Register<ScrollContentStabilizer>("ScrollContentStabilizer");
    r.Register<CircularPositioner>("CircularPositioner");
    r.Register<RepetitiveCircularPositioner>("RepetitiveCircularPositioner");
    r.Register<LineRenderer>("LineRenderer");
    r.Register<GridMeshUpdate>("GridMeshUpdate");
    r.Register<AnimateLineRendererPoints>("AnimateLineRendererPoints");
    r.Register<GaussianBlur>("GaussianBlur");
    r.Register<SphericalMaskController>("SphericalMaskController");
    // Its base, AbstractTranparentOnClose, has a protected constructor and is not registered; this
    // concrete form stands in for it.
    r.Register<TransparentOnClose>("TransparentOnClose");
    // The key repeats the class's spelling, and lookups must use exactly that.
    r.Register<TransperentTrigger>("TransperentTrigger");
    r.Register<CSFSolver>("CSFSolver");
    r.Register<MeshDeformer>("MeshDeformer");
    r.Register<Pointer>("Pointer");
    r.Register<TrajectoryPreview>("TrajectoryPreview");
    r.Register<TimedEvent>("TimedEvent");
}

}  // namespace ik
