#pragma once
// Makes a content-size fitter settle right after its panel is enabled: one frame later it switches the
// fitter off and on, lays its rectangle out at once and asks it to size itself vertically.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class ContentSizeFitter;

/// The fitter nudge.
class CSFSolver : public Component {
public:
    Ref<ContentSizeFitter> csf;

    void SolveCSF();

    void OnEnable() override;
    static void Declare(Declaration<CSFSolver>& d);

private:
    Routine SolveNextFrame();
};

}  // namespace ik
