#pragma once
// The grid a mouse-wheel notch steps a parameter on: per parameter group a unit, a step that
// depends on the value (finer with Shift), and the way back to a plain value. One notch moves
// a value between grid points to the neighbouring point in the wheel's direction, and a value
// on the grid one full step.

namespace Naldor_Reverb {

// The plain value one notch gives: `tag` is the parameter index, `plain` its current plain
// value, `up` the wheel's direction, `fine` the finer grid. False for parameters that take no
// wheel steps (the room type, the switches, every index above 20). The result is not clamped
// to the parameter's range; the caller's conversion to normalized clamps it.
bool WheelStep(int tag, float plain, bool up, bool fine, float* result);

// The whole number nearest to `unit`, halves away from zero.
long RoundHalfAway(double unit);
// The nearest multiple of `step` strictly above (up) or below `r`.
long StepOnGrid(long r, long step, bool up);

}  // namespace Naldor_Reverb
