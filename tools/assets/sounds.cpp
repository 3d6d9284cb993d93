// Sound effects, synthesized: sines, filtered noise and envelopes at
// 22050 Hz, 16-bit mono. Numbered clips follow the game's effect numbers:
// 0 button press, 1 your turn / collect, 2 chips moving.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "tools/assets/jobs.h"
#include "tools/assets/output.h"

namespace assets {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The seed alone decides the sequence, so a clip comes out the same on every build. Zero is
// replaced by 1 because xorshift can never leave a zero state.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  float next() {  // xorshift32, white noise in -1..1
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_ & 0xffffff) / static_cast<float>(0x7fffff) - 1;
  }

 private:
  uint32_t s_;
};

// One-pole filter that remembers its last output in `y`. Both low and high advance that state, so
// call just one of them, once per sample.
struct OnePole {
  float a, y = 0;
  // Low-pass with the given cut-off.
  explicit OnePole(float hz) : a(1 - std::exp(-kTwoPi * hz / kRate)) {}
  // Moves the output a fraction `a` of the way to the input; a 3500 Hz cut-off gives about 0.63.
  float low(float x) { return y += a * (x - y); }
  float high(float x) { return x - low(x); }
};

// The fraction is dropped: 0.45 s is 9922.5 samples and gives 9922.
std::vector<float> silence(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.f); }

float t(size_t i) { return static_cast<float>(i) / kRate; }

// A struck tone: partials with their own decay, starting at `start` seconds.
void bell(std::vector<float>& s, float start, float hz, float amp, float decay) {
  // Each row holds a frequency ratio, a relative loudness and a decay speed. At 1046.5 Hz the
  // second partial sounds at 2093 Hz with 0.35 of the loudness and dies 1.6 times as fast.
  const float partials[][3] = {{1, 1, 1}, {2.0f, 0.35f, 1.6f}, {2.76f, 0.18f, 2.4f}, {5.4f, 0.06f, 4}};
  for (size_t i = static_cast<size_t>(start * kRate); i < s.size(); ++i) {
    const float u = t(i) - start;
    // A 4 ms ramp, about 88 samples, avoids a click at the onset.
    const float attack = std::min(1.f, u / 0.004f);
    for (const auto& p : partials) {
      // Added, not assigned, so that overlapping tones mix.
      s[i] += amp * p[1] * attack * std::exp(-u * p[2] / decay) * std::sin(kTwoPi * hz * p[0] * u);
    }
  }
}

// A tiny metallic tick: inharmonic sines that die in a few milliseconds.
void tick(std::vector<float>& s, float start, float hz, float amp, Noise& n) {
  OnePole hp(2500);
  for (size_t i = static_cast<size_t>(start * kRate); i < s.size(); ++i) {
    const float u = t(i) - start;
    // By 80 ms the envelope is down to about 0.001, so the rest is not worth computing.
    if (u > 0.08f) break;
    const float env = std::exp(-u / 0.012f);
    const float tone = std::sin(kTwoPi * hz * u) + 0.6f * std::sin(kTwoPi * hz * 1.47f * u) +
                       0.35f * std::sin(kTwoPi * hz * 2.31f * u);
    // The noise carries a second decay on top of `env`; 12 ms and 4 ms combine to 3 ms, so the
    // hiss is gone well before the tone.
    s[i] += amp * env * (0.5f * tone + 0.5f * hp.high(n.next()) * std::exp(-u / 0.004f));
  }
}

void normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Scales the loudest sample to `peak`: with a maximum of 2 and a peak of 0.5, everything is
  // multiplied by 0.25. A silent clip is left alone, as it would divide by zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
  // Short fades at both ends so no clip starts or stops with a click.
  const size_t fade = std::min<size_t>(s.size() / 2, 64);
  for (size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    s[s.size() - 1 - i] *= k;
  }
}

std::vector<float> click() {
  auto s = silence(0.06f);
  Noise n(3);
  OnePole bp(3500);
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = t(i);
    s[i] = 0.7f * std::exp(-u / 0.006f) * std::sin(kTwoPi * 1900 * u) +
           0.4f * std::exp(-u / 0.01f) * std::sin(kTwoPi * 950 * u) + 0.25f * std::exp(-u / 0.002f) * bp.low(n.next());
  }
  normalize(s, 0.55f);
  return s;
}

std::vector<float> chime() {
  auto s = silence(0.9f);
  // The three notes start 90 ms apart and ring on over each other.
  bell(s, 0, 1046.5f, 0.5f, 0.35f);    // C6
  bell(s, 0.09f, 1568.f, 0.45f, 0.4f);  // G6
  bell(s, 0.18f, 2093.f, 0.3f, 0.45f);  // C7
  normalize(s, 0.6f);
  return s;
}

std::vector<float> chips() {
  auto s = silence(0.45f);
  Noise n(7);
  // Paired by index with `pitches`. The loop takes its length from this array, so both must grow
  // together.
  const float times[] = {0, 0.045f, 0.1f, 0.13f, 0.19f, 0.26f, 0.3f};
  const float pitches[] = {3100, 3650, 2900, 4100, 3400, 3800, 3000};
  for (size_t k = 0; k < std::size(times); ++k) {
    tick(s, times[k], pitches[k], k % 3 == 0 ? 1.f : 0.7f, n);
  }
  normalize(s, 0.6f);
  return s;
}

std::vector<float> deal() {
  auto s = silence(0.12f);
  Noise n(11);
  OnePole lp(5000), hp(900);
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = t(i);
    // Swells for 12 ms while decaying over 30 ms, which gives a brush of air and not a hit.
    const float env = std::min(1.f, u / 0.012f) * std::exp(-u / 0.03f);
    s[i] = env * hp.high(lp.low(n.next()));
  }
  // Has to follow the loop, which assigns each sample and would wipe out the tick.
  tick(s, 0.0f, 2400, 0.25f, n);
  normalize(s, 0.5f);
  return s;
}

std::vector<float> slap() {
  auto s = silence(0.16f);
  Noise n(13);
  OnePole lp(3000);
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = t(i);
    const float crack = std::exp(-u / 0.008f) * lp.low(n.next());
    // The pitch falls: the phase (170 - 300u)u has a rate of 170 - 600u, so it starts at 170 Hz
    // and is down to 110 Hz after 0.1 s.
    const float thump = std::exp(-u / 0.03f) * std::sin(kTwoPi * (170 - 300 * u) * u);
    s[i] = crack + 0.6f * thump;
  }
  normalize(s, 0.7f);
  return s;
}

std::vector<float> shatter() {
  auto s = silence(0.7f);
  Noise n(17);
  OnePole hp(1800);
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = t(i);
    s[i] = 0.8f * std::exp(-u / 0.05f) * hp.high(n.next());
  }
  // Falling shards: bright ticks thinning out over time.
  for (int k = 0; k < 18; ++k) {
    // The power widens the gaps: shard 0 falls at 0.01 s, shard 9 at about 0.19 s and shard 17 at
    // about 0.51 s, which leaves room for its 80 ms tick inside the 0.7 s clip.
    const float at = 0.01f + 0.55f * std::pow(static_cast<float>(k) / 18, 1.6f);
    // Between 3000 and 5600 Hz. Pitch and hiss draw from the same generator, so adding or moving a
    // draw changes the shards that follow.
    const float hz = 3000 + 2600 * (0.5f + 0.5f * n.next());
    tick(s, at, hz, 0.7f * (1 - static_cast<float>(k) / 22), n);
  }
  normalize(s, 0.65f);
  return s;
}

}  // namespace

void addSoundJobs(std::vector<Job>& jobs) {
  auto add = [&](const std::string& name, std::vector<float> (*make)()) {
    // Holds its own copies of the name and the function pointer, because it outlives this call;
    // the clip is synthesized only when the job runs.
    jobs.push_back({"sounds/" + name, [name, make](Context& ctx) {
                      writeWav(ctx.out / "sounds" / (name + ".wav"), make(), kRate);
                    }});
  };
  add("sfx_0", click);
  add("sfx_1", chime);
  add("sfx_2", chips);
  add("deal", deal);
  add("throw", slap);
  add("break", shatter);
}

}  // namespace assets
