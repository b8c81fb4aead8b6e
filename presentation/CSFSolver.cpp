/*
 * Each enable starts a coroutine that waits a frame and then calls SolveCSF, which can also be run
 * as a scene operation.
 */
#include "presentation/CSFSolver.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace ik {

void CSFSolver::Declare(Declaration<CSFSolver>& d) {
    d.Field("csf", &CSFSolver::csf).Operation("SolveCSF", &CSFSolver::SolveCSF);
}

void CSFSolver::OnEnable() { StartRoutine(SolveNextFrame()); }

Routine CSFSolver::SolveNextFrame() {
    co_await NextFrame();
    SolveCSF();
}

void CSFSolver::SolveCSF() {
    ContentSizeFitter* fitter = csf.Get();
    if (!fitter) return;
    fitter->SetEnabled(false);
    fitter->SetEnabled(true);
    // Layout comes before the vertical sizing; without a RectTransform only the layout is skipped.
    if (auto* rect = fitter->GetComponent<RectTransform>()) UiLayout::RebuildImmediate(*rect);
    fitter->SetLayoutVertical();
}

}  // namespace ik
