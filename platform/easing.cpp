// The Penner easing set, written on the normalised time p = t / d. Every curve returns exactly b at t <= 0
// and exactly b + c at t >= d (overshooting curves only overshoot in between); a duration of 0 or less
// gives b + c at once.
#include "platform/easing.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace platform::easing {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

using Curve = double (*)(double p);

// Handles the ends itself, so a curve is only called between them. The exponential curves need
// this: fInExpo(0) is about 0.001, not 0. Writing !(d > 0) also catches a NaN duration, which d <=
// 0 would let through.
double ease(Curve f, double t, double d, double b, double c) {
  if (!(d > 0) || t >= d) return b + c;
  if (t <= 0) return b;
  return b + c * f(t / d);
}

double pow2(double p) { return p * p; }
double pow3(double p) { return p * p * p; }
double pow4(double p) { return pow2(pow2(p)); }
double pow5(double p) { return pow4(p) * p; }

double fInQuad(double p) { return pow2(p); }
double fOutQuad(double p) { return 1 - pow2(1 - p); }
double fInCubic(double p) { return pow3(p); }
double fOutCubic(double p) { return 1 - pow3(1 - p); }
double fInQuart(double p) { return pow4(p); }
double fOutQuart(double p) { return 1 - pow4(1 - p); }
double fInQuint(double p) { return pow5(p); }
double fOutQuint(double p) { return 1 - pow5(1 - p); }
double fInSine(double p) { return 1 - std::cos(p * kPi / 2); }
double fOutSine(double p) { return std::sin(p * kPi / 2); }
double fInExpo(double p) { return std::pow(2.0, 10 * (p - 1)); }
double fOutExpo(double p) { return 1 - std::pow(2.0, -10 * p); }
// The max keeps a rounding error from making the root's argument negative, which would give NaN.
double fInCirc(double p) { return 1 - std::sqrt(std::max(0.0, 1 - p * p)); }
double fOutCirc(double p) { return std::sqrt(std::max(0.0, 1 - pow2(p - 1))); }
// Negative at first: it falls to about -0.10 near p = 0.42 before rising to 1. With a change of
// 200, the value dips about 20 below the start, so callers must accept values outside the range.
double fInBack(double p) { return p * p * ((kBack + 1) * p - kBack); }
double fOutBack(double p) { return 1 - fInBack(1 - p); }
// Period 0.3 of the whole time, amplitude 1 (Penner's defaults).
double fInElastic(double p) {
  // The quarter-period shift s makes the sine -1 at p = 1, so the curve lands on 1 there; changing
  // the period without s would break that.
  const double period = 0.3, s = period / 4;
  const double q = p - 1;
  return -std::pow(2.0, 10 * q) * std::sin((q - s) * 2 * kPi / period);
}
double fOutElastic(double p) { return 1 - fInElastic(1 - p); }
// Four arcs of one parabola. The first reaches 1 at p = 1 / 2.75, as 7.5625 is 2.75 squared. The
// others are centred on 1.5, 2.25 and 2.625 over 2.75, dip to 0.75, 0.9375 and 0.984375, and meet
// at 1. For the second, the edge is 0.5 / 2.75 from the centre: 0.25 + 0.75 = 1.
double fOutBounce(double p) {
  if (p < 1 / 2.75) return 7.5625 * p * p;
  if (p < 2 / 2.75) {
    p -= 1.5 / 2.75;
    return 7.5625 * p * p + 0.75;
  }
  if (p < 2.5 / 2.75) {
    p -= 2.25 / 2.75;
    return 7.5625 * p * p + 0.9375;
  }
  p -= 2.625 / 2.75;
  return 7.5625 * p * p + 0.984375;
}
double fInBounce(double p) { return 1 - fOutBounce(1 - p); }

// In for the first half, out for the second, and the reverse.
template <Curve In, Curve Out>
double inOut(double p) {
  // Each half runs its curve over the full 0 to 1 at half height. With the quad pair, p = 0.25
  // gives 0.25 / 2 = 0.125 and p = 0.75 gives 0.5 + 0.75 / 2 = 0.875.
  return p < 0.5 ? In(2 * p) / 2 : 0.5 + Out(2 * p - 1) / 2;
}
template <Curve In, Curve Out>
double outIn(double p) {
  return p < 0.5 ? Out(2 * p) / 2 : 0.5 + In(2 * p - 1) / 2;
}

// Penner's in-out back and elastic use their own constants rather than two halves of the in curve.
double fInOutBack(double p) {
  // The larger constant deepens the overshoot, which is then halved with the rest of the curve.
  // Both halves give 0.5 at p = 0.5, so the join has no step.
  const double s = kBack * 1.525;
  if (p < 0.5) {
    const double q = 2 * p;
    return q * q * ((s + 1) * q - s) / 2;
  }
  const double q = 2 * p - 2;
  return (q * q * ((s + 1) * q + s) + 2) / 2;
}
double fInOutElastic(double p) {
  // The period is measured on q, which runs from -1 to 1. At q = 0 the shifted sine is -1, so the
  // first formula tends to 0.5 and the second gives 1 - 0.5, the same value.
  const double period = 0.3 * 1.5, s = period / 4;
  const double q = 2 * p - 1;
  if (q < 0) return -0.5 * std::pow(2.0, 10 * q) * std::sin((q - s) * 2 * kPi / period);
  return 1 + 0.5 * std::pow(2.0, -10 * q) * std::sin((q - s) * 2 * kPi / period);
}
double fInOutSine(double p) { return -(std::cos(kPi * p) - 1) / 2; }

}  // namespace

// Repeats the end checks of ease() rather than passing an identity curve through it.
double linear(double t, double d, double b, double c) {
  if (!(d > 0) || t >= d) return b + c;
  if (t <= 0) return b;
  return b + c * t / d;
}

// Defines one public function around a curve on normalised time. A template curve must be passed
// in parentheses, or the preprocessor would split it at the comma between its arguments.
#define DAWNLING_EASE(name, curve) \
  double name(double t, double d, double b, double c) { return ease(curve, t, d, b, c); }

DAWNLING_EASE(inQuad, fInQuad)
DAWNLING_EASE(outQuad, fOutQuad)
DAWNLING_EASE(inOutQuad, (inOut<fInQuad, fOutQuad>))
DAWNLING_EASE(outInQuad, (outIn<fInQuad, fOutQuad>))
DAWNLING_EASE(inCubic, fInCubic)
DAWNLING_EASE(outCubic, fOutCubic)
DAWNLING_EASE(inOutCubic, (inOut<fInCubic, fOutCubic>))
DAWNLING_EASE(outInCubic, (outIn<fInCubic, fOutCubic>))
DAWNLING_EASE(inQuart, fInQuart)
DAWNLING_EASE(outQuart, fOutQuart)
DAWNLING_EASE(inOutQuart, (inOut<fInQuart, fOutQuart>))
DAWNLING_EASE(outInQuart, (outIn<fInQuart, fOutQuart>))
DAWNLING_EASE(inQuint, fInQuint)
DAWNLING_EASE(outQuint, fOutQuint)
DAWNLING_EASE(inOutQuint, (inOut<fInQuint, fOutQuint>))
DAWNLING_EASE(outInQuint, (outIn<fInQuint, fOutQuint>))
DAWNLING_EASE(inSine, fInSine)
DAWNLING_EASE(outSine, fOutSine)
DAWNLING_EASE(inOutSine, fInOutSine)
DAWNLING_EASE(outInSine, (outIn<fInSine, fOutSine>))
DAWNLING_EASE(inExpo, fInExpo)
DAWNLING_EASE(outExpo, fOutExpo)
DAWNLING_EASE(inOutExpo, (inOut<fInExpo, fOutExpo>))
DAWNLING_EASE(outInExpo, (outIn<fInExpo, fOutExpo>))
DAWNLING_EASE(inCirc, fInCirc)
DAWNLING_EASE(outCirc, fOutCirc)
DAWNLING_EASE(inOutCirc, (inOut<fInCirc, fOutCirc>))
DAWNLING_EASE(outInCirc, (outIn<fInCirc, fOutCirc>))
DAWNLING_EASE(inBack, fInBack)
DAWNLING_EASE(outBack, fOutBack)
DAWNLING_EASE(inOutBack, fInOutBack)
DAWNLING_EASE(outInBack, (outIn<fInBack, fOutBack>))
DAWNLING_EASE(inElastic, fInElastic)
DAWNLING_EASE(outElastic, fOutElastic)
DAWNLING_EASE(inOutElastic, fInOutElastic)
DAWNLING_EASE(outInElastic, (outIn<fInElastic, fOutElastic>))
DAWNLING_EASE(inBounce, fInBounce)
DAWNLING_EASE(outBounce, fOutBounce)
DAWNLING_EASE(inOutBounce, (inOut<fInBounce, fOutBounce>))
DAWNLING_EASE(outInBounce, (outIn<fInBounce, fOutBounce>))
// Smooth at both ends (zero speed), so a tween that goes back and forth loops without a jolt.
DAWNLING_EASE(continuousLoop, fInOutSine)

#undef DAWNLING_EASE

Easing byName(const std::string& name) {
  using Fn = double (*)(double, double, double, double);
  // Built on the first call and kept. Keys are in small letters without the prefix, to match the
  // normalised name below; a new curve needs an entry here as well as its definition and
  // declaration, or its name falls back to linear.
  static const std::unordered_map<std::string, Fn> table = {
      {"linear", linear},           {"inquad", inQuad},           {"outquad", outQuad},
      {"inoutquad", inOutQuad},     {"outinquad", outInQuad},     {"incubic", inCubic},
      {"outcubic", outCubic},       {"inoutcubic", inOutCubic},   {"outincubic", outInCubic},
      {"inquart", inQuart},         {"outquart", outQuart},       {"inoutquart", inOutQuart},
      {"outinquart", outInQuart},   {"inquint", inQuint},         {"outquint", outQuint},
      {"inoutquint", inOutQuint},   {"outinquint", outInQuint},   {"insine", inSine},
      {"outsine", outSine},         {"inoutsine", inOutSine},     {"outinsine", outInSine},
      {"inexpo", inExpo},           {"outexpo", outExpo},         {"inoutexpo", inOutExpo},
      {"outinexpo", outInExpo},     {"incirc", inCirc},           {"outcirc", outCirc},
      {"inoutcirc", inOutCirc},     {"outincirc", outInCirc},     {"inback", inBack},
      {"outback", outBack},         {"inoutback", inOutBack},     {"outinback", outInBack},
      {"inelastic", inElastic},     {"outelastic", outElastic},   {"inoutelastic", inOutElastic},
      {"outinelastic", outInElastic}, {"inbounce", inBounce},     {"outbounce", outBounce},
      {"inoutbounce", inOutBounce}, {"outinbounce", outInBounce}, {"continuousloop", continuousLoop},
  };
  std::string key = name;
  // The prefix is removed before the letters are lowered, so it is recognised only in small
  // letters. "easing.inOutQuad" becomes "inOutQuad", then "inoutquad".
  if (key.rfind("easing.", 0) == 0) key = key.substr(7);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
  auto it = table.find(key);
  // The result always holds a function, so callers can call it without checking for an empty one.
  return it == table.end() ? Easing(linear) : Easing(it->second);
}

}  // namespace platform::easing
