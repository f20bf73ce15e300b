// Easing curves: f(t, duration, start, change) as in the Penner set; t in ms from 0 to duration.
// Every curve gives start at t = 0 and start + change at t = duration.
#pragma once

#include <functional>
#include <string>

namespace platform {

using Easing = std::function<double(double t, double d, double b, double c)>;

namespace easing {
// The change is a difference, not the end value: linear(250, 1000, 10, 40) gives 20, and the tween
// ends at 50. A negative change runs downwards.
double linear(double t, double d, double b, double c);
// The in form starts slowly, the out form ends slowly. A quarter of the way through, inQuad has
// covered 0.0625 of the change and outQuad 0.4375.
double inQuad(double t, double d, double b, double c);
double outQuad(double t, double d, double b, double c);
double inOutQuad(double t, double d, double b, double c);
// The out-in form slows towards the middle and speeds up again, passing half the change at half
// the time.
double outInQuad(double t, double d, double b, double c);
double inCubic(double t, double d, double b, double c);
double outCubic(double t, double d, double b, double c);
double inOutCubic(double t, double d, double b, double c);
double outInCubic(double t, double d, double b, double c);
double inQuart(double t, double d, double b, double c);
double outQuart(double t, double d, double b, double c);
double inOutQuart(double t, double d, double b, double c);
double outInQuart(double t, double d, double b, double c);
double inQuint(double t, double d, double b, double c);
double outQuint(double t, double d, double b, double c);
double inOutQuint(double t, double d, double b, double c);
double outInQuint(double t, double d, double b, double c);
double inSine(double t, double d, double b, double c);
double outSine(double t, double d, double b, double c);
double inOutSine(double t, double d, double b, double c);
double outInSine(double t, double d, double b, double c);
// Expo leaves the start with a tiny step of about a thousandth of the change, because its formula
// does not reach 0.
double inExpo(double t, double d, double b, double c);
double outExpo(double t, double d, double b, double c);
double inOutExpo(double t, double d, double b, double c);
double outInExpo(double t, double d, double b, double c);
double inCirc(double t, double d, double b, double c);
double outCirc(double t, double d, double b, double c);
double inOutCirc(double t, double d, double b, double c);
double outInCirc(double t, double d, double b, double c);
// Back curves leave the range between start and end; inBack first goes about a tenth of the change
// the wrong way. Clamp the result where such values are not allowed.
double inBack(double t, double d, double b, double c);
double outBack(double t, double d, double b, double c);
double inOutBack(double t, double d, double b, double c);
double outInBack(double t, double d, double b, double c);
// Elastic curves swing past the range as well, in growing or fading waves.
double inElastic(double t, double d, double b, double c);
double outElastic(double t, double d, double b, double c);
double inOutElastic(double t, double d, double b, double c);
double outInElastic(double t, double d, double b, double c);
// Bounce curves stay within the range but reverse direction several times.
double inBounce(double t, double d, double b, double c);
double outBounce(double t, double d, double b, double c);
double inOutBounce(double t, double d, double b, double c);
double outInBounce(double t, double d, double b, double c);
// Gives the same values as inOutSine.
double continuousLoop(double t, double d, double b, double c);
// By name ("inOutQuad", "easing.inOutQuad" also accepted); linear for an unknown name.
Easing byName(const std::string& name);
}  // namespace easing

}  // namespace platform
