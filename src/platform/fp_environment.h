// The floating-point environment the simulation runs in.
#pragma once

namespace platform {

// Round to nearest, denormals kept (no flush-to-zero, no denormals-are-zero),
// all exceptions masked. Called before every frame step, whatever a graphics,
// audio or windowing library may have left behind: blocks settling on a cell
// centre pass through the smallest denormals, and flushing them would change
// the run.
void setSimulationFloatEnvironment();

}  // namespace platform
