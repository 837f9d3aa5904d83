/*
 * Synthesises the clips from noise, sine and sawtooth sources and hands them out by name. The
 * helpers at the top build single parts sample by sample; a recipe typically levels its parts,
 * sums them into a buffer of fixed length with Mix or AddWrapped, and ends with Normalize to set
 * the playing level. Filters, phases and noise carry state from one sample to the next, so loops
 * must run forward, and the number and order of noise draws is part of the sound. Recipes share no
 * changing state, so clips can be made in any order.
 */
#include "tools/soundgen/Recipes.h"

#include <algorithm>
#include <initializer_list>

namespace soundgen {
namespace {

// Expects a sample count that is not negative; a negative one would turn into a huge size.
size_t At(int sample) { return static_cast<size_t>(sample); }

// Equal temperament around note 69 at 440 Hz, 12 notes to the octave: 81 gives 880 Hz and 57 gives
// 220 Hz.
float Midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

// ------------------------------------------------------------ shared sounds

// Wood under strain: stick-slip pulses whose rate wanders between `rateFrom`
// and `rateTo`, rung through the resonances of the door or panel.
Buffer Creak(float seconds, float rateFrom, float rateTo, std::initializer_list<float> resonances,
             std::uint32_t seed) {
  Noise noise(seed);
  std::vector<BandPass> body;
  for (float f : resonances) body.emplace_back(f, 8.f);
  LowPass wander(4.f), dull(3000.f);
  Buffer out(At(Samples(seconds)));
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float u = t / seconds;
    // White noise through a 4 Hz low-pass comes out tiny, with a typical swing near 0.014, so the
    // factor 6 turns it into a drift of roughly 8% around the glide.
    const float rate = (rateFrom + (rateTo - rateFrom) * u) * (1.f + 6.f * wander(noise()));
    // The floor of 5 keeps the phase moving forward however far the wander dips. At 330 pulses a
    // second the step is 0.015, far below 1, so a single subtraction below is enough to wrap it.
    phase += std::max(rate, 5.f) / kRate;
    float excite = 0.005f * noise();
    if (phase >= 1.f) {
      phase -= 1.f;
      excite += 1.f + 0.6f * noise();
    }
    float s = 0.f;
    for (BandPass& b : body) s += b(excite);
    // The arch runs from 0.55 at the ends to 1 in the middle. A creak shorter than 0.26 s never
    // reaches full gain, because the two ramps of Fade overlap; callers level the result anyway.
    out[i] = dull(s) * Fade(t, seconds, 0.06f, 0.2f) * (0.55f + 0.45f * std::sin(kPi * u));
  }
  return out;
}

// A short bright tick: a latch, a filament, a switch.
Buffer Tick(float centre, float decay, std::uint32_t seed) {
  Noise noise(seed);
  BandPass band(centre, 3.f);
  // Eight decay times leave the envelope near e^-8, about 0.0003, so the end of the buffer does
  // not click.
  Buffer out(At(Samples(decay * 8.f)));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = band(noise()) * Strike(TimeOf(static_cast<int>(i)), 0.0005f, decay);
  return out;
}

// Something landing: a falling low tone for weight, filtered noise for the
// surface, a ringing body for what it is made of.
Buffer Impact(float pitch, float decay, float surface, float ring, float ringQ, std::uint32_t seed) {
  Noise noise(seed);
  LowPass grit(surface);
  BandPass body(ring, ringQ);
  // After seven decays the thump is at about 0.001. The extra 0.05 s gives the ringing body time
  // to die when `decay` is very short: 0.012 s makes a buffer of 0.134 s.
  Buffer out(At(Samples(decay * 7.f + 0.05f)));
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    // Falls from `pitch` to 70% of it with a 40 ms time constant, so 65 Hz settles at 45.5 Hz.
    // Summing the phase step by step keeps the sine continuous while its frequency changes.
    phase += pitch * (0.7f + 0.3f * std::exp(-t / 0.04f)) / kRate;
    const float thump = std::sin(kTau * phase) * Strike(t, 0.002f, decay);
    const float hit = grit(noise()) * Strike(t, 0.001f, decay * 0.35f);
    // The body is fed the already shaped noise, so it is struck once and then rings by itself for
    // a time set by `ringQ`.
    out[i] = thump + 0.8f * hit + 0.6f * body(hit);
  }
  return out;
}

// `b` scaled so its loudest sample is `peak`: parts are levelled before they
// are mixed, so the gains in the recipes mean what they say.
Buffer Level(Buffer b, float peak = 1.f) {
  // Works on its own copy, so a caller's named buffer stays as it was. Silence comes back
  // unchanged.
  Normalize(b, peak);
  return b;
}

// What falls past the end of `into` is dropped, and `into` never grows. Loops whose sounds must
// ring across the seam use AddWrapped instead.
void Mix(Buffer& into, const Buffer& sound, float at, float gain) {
  const size_t start = At(Samples(at));
  for (size_t i = 0; i < sound.size() && start + i < into.size(); ++i) into[start + i] += gain * sound[i];
}

// A voice: a soft sawtooth at `pitch(u)` (u runs 0..1 over the sound) sung
// through three formants that glide from `from` to `to`.
template <class Pitch>
Buffer Voice(float seconds, Pitch pitch, const float (&from)[3], const float (&to)[3], float breath,
             std::uint32_t seed) {
  // The result has no envelope and no set level, so it starts and stops abruptly until the caller
  // shapes it. `pitch` is called once per sample in order, which lets it hold state, as the jitter
  // in BabyCry does.
  Noise noise(seed);
  BandPass f1(from[0], 6.f), f2(from[1], 8.f), f3(from[2], 10.f);
  LowPass soften(3500.f);
  Buffer out(At(Samples(seconds)));
  float phase = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float u = t / seconds;
    // Reaches 1 at u = 0.2, so the formants stay at `to` for the last four fifths of the sound.
    const float shape = std::min(1.f, u * 5.f);  // the vowel opens early
    f1.SetCentre(from[0] + (to[0] - from[0]) * shape);
    f2.SetCentre(from[1] + (to[1] - from[1]) * shape);
    f3.SetCentre(from[2] + (to[2] - from[2]) * shape);
    const float step = pitch(u) / kRate;
    phase += step;
    // Saw needs the same `step` that moved the phase, since it smooths the jump over exactly that
    // width. The breath joins after the low-pass and so keeps its high end.
    const float source = soften(Saw(phase, step)) + breath * noise();
    out[i] = (f1(source) + 0.7f * f2(source) + 0.3f * f3(source));
  }
  return out;
}

// ------------------------------------------------------------ doors and cabinets

Buffer DoorOpen() {
  // The creak starts at 0.08 s and lasts 1.35 s, ending at 1.43 s, inside the buffer.
  Buffer out(At(Samples(1.5f)));
  Mix(out, Level(Tick(2800.f, 0.006f, 11)), 0.f, 0.5f);
  Mix(out, Level(Creak(1.35f, 150.f, 330.f, {420.f, 980.f, 1750.f}, 12)), 0.08f, 1.f);
  Normalize(out, 0.85f);
  return out;
}

Buffer DoorClose() {
  Buffer out(At(Samples(1.1f)));
  Mix(out, Level(Creak(0.6f, 280.f, 120.f, {380.f, 900.f, 1600.f}, 21)), 0.f, 0.6f);
  // The blow lands just as the 0.6 s creak runs out. It is 0.89 s long, so Mix drops what lies
  // past 1.1 s, where the thump is down to about 1.6%.
  Mix(out, Level(Impact(65.f, 0.12f, 500.f, 220.f, 5.f, 22)), 0.6f, 1.f);
  Mix(out, Level(Tick(2400.f, 0.008f, 23)), 0.64f, 0.35f);
  Normalize(out, 0.9f);
  return out;
}

Buffer CabinOpen() {
  Buffer out(At(Samples(0.65f)));
  Mix(out, Level(Tick(3200.f, 0.004f, 31)), 0.f, 0.4f);
  // Both resonances and pulse rates sit higher than in DoorOpen, which makes the panel sound
  // smaller and lighter.
  Mix(out, Level(Creak(0.55f, 320.f, 620.f, {900.f, 2100.f, 3300.f}, 32)), 0.03f, 1.f);
  Normalize(out, 0.75f);
  return out;
}

Buffer CabinClose() {
  Buffer out(At(Samples(0.55f)));
  Mix(out, Level(Creak(0.25f, 450.f, 260.f, {850.f, 2000.f}, 41)), 0.f, 0.5f);
  // Starts 10 ms after the creak has ended, so the knock stands clear of it.
  Mix(out, Level(Impact(180.f, 0.05f, 1500.f, 520.f, 4.f, 42)), 0.26f, 1.f);
  Normalize(out, 0.8f);
  return out;
}

// ------------------------------------------------------------ the light and the ghost

// A failing bulb: mains buzz that stutters and sinks, then the filament ticks.
Buffer LightDim() {
  Noise noise(51);
  LowPass tone(1200.f), gate(60.f);
  const float seconds = 1.3f;
  Buffer out(At(Samples(seconds)));
  float phase = 0.f, level = 1.f, hold = 0.f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    // `hold` counts down in seconds. It starts at 0, so the first sample already draws a level;
    // after that a new one comes every 20 to 80 ms.
    if ((hold -= 1.f / kRate) <= 0.f) {
      hold = noise.Range(0.02f, 0.08f);
      level = noise.Range(0.15f, 1.f);
    }
    const float step = (100.f - 8.f * t / seconds) / kRate;
    phase += step;
    const float buzz = tone(Saw(phase, step) + 0.3f * noise());
    // The 60 Hz low-pass on `level` rounds off its jumps, which would click otherwise. Fade ends
    // the buzz at 1.1 s, leaving 50 ms of silence before the tick at 1.15 s.
    out[i] = buzz * gate(level) * std::exp(-2.f * t) * Fade(t, 1.1f, 0.01f, 0.15f);
  }
  // Brings the buzz to 1 first, so the tick's gain of 0.3 is relative to its loudest sample.
  Normalize(out, 1.f);
  Mix(out, Level(Tick(4200.f, 0.01f, 52)), 1.15f, 0.3f);
  Normalize(out, 0.6f);
  return out;
}

// Whispers in shifting vowels over a low, wavering moan, in a hollow room.
Buffer GhostVoices() {
  const float seconds = 3.6f;
  const size_t n = At(Samples(seconds));
  Noise noise(61);
  Buffer whisper(n), moan(n);
  BandPass w1(500.f, 5.f), w2(1500.f, 7.f), w3(2700.f, 9.f);
  LowPass glide1(6.f), glide2(6.f), syllable(25.f);
  HighPass air(300.f);
  float target1 = 500.f, target2 = 1500.f, gate = 0.f, next = 0.f;
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    if (t >= next) {  // a new syllable, or a pause
      next = t + noise.Range(0.16f, 0.34f);
      target1 = noise.Range(300.f, 850.f);
      target2 = noise.Range(900.f, 2300.f);
      // The noise is uniform in [-1, 1], so about 70% of the syllables sound and the rest are
      // pauses.
      gate = noise() > -0.4f ? 1.f : 0.f;
    }
    // The targets jump at each syllable; the glides carry the formants over with a time constant
    // of about 27 ms, so one vowel slides into the next.
    w1.SetCentre(glide1(target1));
    w2.SetCentre(glide2(target2));
    const float hiss = air(noise());
    whisper[i] = (w1(hiss) + 0.8f * w2(hiss) + 0.3f * w3(hiss)) * syllable(gate);
  }
  const float pitch[3] = {196.f, 207.65f, 146.83f};
  float phase[3] = {0.f, 0.f, 0.f};
  BandPass oo(350.f, 3.f);
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    float voices = 0.f;
    for (int v = 0; v < 3; ++v) {
      // Each voice wavers by 1.5% at its own rate, 4.3, 5.3 or 6.3 Hz, so the three never move in
      // step. The first two lie a semitone apart and beat against each other.
      const float step = pitch[v] * (1.f + 0.015f * std::sin(kTau * (4.3f + v) * t)) / kRate;
      phase[v] += step;
      voices += std::sin(kTau * phase[v]) + 0.3f * Saw(phase[v], step);
    }
    moan[i] = (0.4f * voices + oo(voices)) * std::pow(std::sin(kPi * t / seconds), 2.f);
  }
  // Levelled separately so the moan stays under the whispers whatever the filters let through.
  Normalize(whisper, 1.f);
  Normalize(moan, 0.45f);
  Echo room1(0.113f, 0.45f), room2(0.171f, 0.35f);
  Buffer out(n);
  for (size_t i = 0; i < n; ++i) {
    const float dry = whisper[i] + moan[i];
    // Each comb passes its input on as well as the echoes, so the dry sound is in the sum twice.
    // The repeats come every 113 and 171 ms, and the 0.8 s release closes them, since the buffer
    // has no room for a tail.
    out[i] = (room1(dry) + room2(dry)) * Fade(TimeOf(static_cast<int>(i)), seconds, 0.3f, 0.8f);
  }
  Normalize(out, 0.8f);
  return out;
}

// Something arriving: a rumble and a dissonant cluster climbing together,
// swept away by a rush of air.
Buffer GhostAppear() {
  const float seconds = 2.6f;
  const size_t n = At(Samples(seconds));
  Noise noise(71);
  Buffer tones(n), rumble(n), rush(n);
  LowPass low1(90.f), low2(90.f);
  HighPass settle(25.f);
  BandPass sweep(300.f, 2.f);
  const float cluster[4] = {110.f, 116.54f, 164.81f, 174.61f};
  float phase[4] = {0.f, 0.f, 0.f, 0.f};
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float u = t / seconds;
    for (int k = 0; k < 4; ++k) {
      // The rise is a factor of 1.5 over the clip, so 110 Hz ends near 165 Hz. All four tones
      // share it, which keeps their ratios, and with them the dissonance of the two semitone
      // pairs.
      const float step = cluster[k] * std::pow(1.5f, u) / kRate;
      phase[k] += step;
      tones[i] += std::sin(kTau * phase[k]) + 0.25f * Saw(phase[k], step);
    }
    tones[i] *= u * u * (0.8f + 0.2f * std::sin(kTau * 7.f * t));
    // Two low-passes in a row cut more steeply than one, and the high-pass takes out the slow
    // drift they leave, which would use up headroom without being heard.
    rumble[i] = settle(low2(low1(noise()))) * std::pow(u, 1.5f);
    // 0 until 1.8 s, then up to 1 at 2.6 s, the end of the clip. It drives both the sweep from 300
    // to 3000 Hz and the loudness of the rush.
    const float s = std::clamp((t - 1.8f) / 0.8f, 0.f, 1.f);
    sweep.SetCentre(300.f + 2700.f * s);
    rush[i] = sweep(noise()) * s * s;
  }
  Buffer out(n);
  Mix(out, Level(tones, 0.6f), 0.f, 1.f);
  Mix(out, Level(rumble, 0.5f), 0.f, 1.f);
  Mix(out, Level(rush, 0.5f), 0.f, 1.f);
  // The parts are loudest at the very end, so without the 60 ms release the clip would stop with a
  // click.
  for (size_t i = 0; i < n; ++i) out[i] *= Fade(TimeOf(static_cast<int>(i)), seconds, 0.05f, 0.06f);
  Normalize(out, 0.9f);
  return out;
}

// A scream that leaps up, shakes and falls, distorted, over a blow.
Buffer GhostAttack() {
  const float seconds = 1.7f;
  const size_t n = At(Samples(seconds));
  Noise noise(81);
  Buffer scream(n), blow(n);
  BandPass f1(800.f, 5.f), f2(1200.f, 6.f), f3(2800.f, 8.f), burst(2000.f, 1.f);
  float phase[2] = {0.f, 0.f};
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    // Climbs from 380 to 980 Hz in 0.25 s, holds until 0.9 s, then falls to 520 Hz at 1.7 s. The
    // pieces meet at the same values, so the pitch does not jump.
    float pitch = t < 0.25f ? 380.f + 600.f * t / 0.25f : (t < 0.9f ? 980.f : 980.f - 460.f * (t - 0.9f) / 0.8f);
    pitch *= 1.f + 0.04f * std::sin(kTau * 9.f * t);
    float source = 0.2f * noise();
    for (int v = 0; v < 2; ++v) {
      // The second saw runs 3% sharp; at 980 Hz the two are about 29 Hz apart, which is heard as
      // roughness.
      const float step = pitch * (v ? 1.03f : 1.f) / kRate;
      phase[v] += step;
      source += Saw(phase[v], step);
    }
    scream[i] = f1(source) + 0.8f * f2(source) + 0.4f * f3(source);
    blow[i] = burst(noise()) * Strike(t, 0.002f, 0.3f) + 0.5f * std::sin(kTau * 55.f * t) * Strike(t, 0.003f, 0.3f);
  }
  // Fixes how hard tanh is driven: the peak goes in as 2.5 and comes out at 0.99, while a sample
  // of 0.2 is lifted to 0.46. Fade follows the distortion, so the tail gets quieter without
  // changing its timbre back.
  Normalize(scream, 1.f);
  LowPass tame(5000.f);  // the distortion's own overtones
  for (size_t i = 0; i < n; ++i)
    scream[i] = tame(std::tanh(2.5f * scream[i])) * Fade(TimeOf(static_cast<int>(i)), seconds, 0.03f, 0.5f);
  Buffer out(n);
  Mix(out, Level(scream, 0.8f), 0.f, 1.f);
  Mix(out, Level(blow, 0.5f), 0.f, 1.f);
  Normalize(out, 0.95f);
  return out;
}

// ------------------------------------------------------------ the baby

// Two wails, each drawn in with a gasp; silent at both ends, so it loops.
Buffer BabyCry() {
  Buffer out(At(Samples(2.6f)));
  const float closed[3] = {500.f, 1000.f, 3300.f};
  const float wail[3] = {1000.f, 1700.f, 3300.f};
  for (int k = 0; k < 2; ++k) {
    const float base = k ? 470.f : 430.f;
    const float length = k ? 0.95f : 1.f;
    Noise jitter(91u + static_cast<std::uint32_t>(k));
    Buffer cry = Level(Voice(
        length,
        [&](float u) {
          // For the first wail the pitch starts at 430 Hz, passes about 521 Hz halfway and ends
          // near 366 Hz. Multiplying u by `length` keeps the vibrato at 7 Hz for both lengths.
          return base * (1.f + 0.25f * std::sin(kPi * u) - 0.15f * u * u) *
                 (1.f + 0.02f * std::sin(kTau * 7.f * u * length) + 0.004f * jitter());
        },
        closed, wail, 0.06f, 93u + static_cast<std::uint32_t>(k)));
    LowPass tame(6000.f);
    for (size_t i = 0; i < cry.size(); ++i)
      cry[i] = tame(std::tanh(1.5f * cry[i])) * Fade(TimeOf(static_cast<int>(i)), length, 0.08f, 0.25f);
    Mix(out, cry, k ? 1.35f : 0.05f, 1.f);
    Noise breath(97u + static_cast<std::uint32_t>(k));
    BandPass gasp(1800.f, 2.f);
    Buffer in(At(Samples(0.12f)));
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = gasp(breath()) * Fade(TimeOf(static_cast<int>(i)), 0.12f, 0.03f, 0.06f);
    // The wails run from 0.05 to 1.05 s and from 1.35 to 2.30 s. Each gasp fills the gap after
    // one, the second at 2.38 s leading into the next pass of the loop.
    Mix(out, Level(in), k ? 2.38f : 1.12f, 0.2f);
  }
  Normalize(out, 0.85f);
  return out;
}

// Five giggles climbing, then a coo.
Buffer BabyHappy() {
  Buffer out(At(Samples(1.5f)));
  const float ee[3] = {450.f, 2200.f, 3000.f};
  for (int k = 0; k < 5; ++k) {
    const float pitch = 560.f + 60.f * k;
    Buffer giggle = Level(Voice(0.12f, [&](float u) { return pitch * (1.f + 0.15f * std::sin(kPi * u)); }, ee, ee,
                                0.25f, 101u + static_cast<std::uint32_t>(k)));
    for (size_t i = 0; i < giggle.size(); ++i) giggle[i] *= Strike(TimeOf(static_cast<int>(i)), 0.01f, 0.04f);
    // Starts lie 0.17 s apart, from 0.04 to 0.72 s, while the gain falls from 1 to 0.6 and the
    // pitch climbs from 560 to 800 Hz. The last giggle ends at 0.84 s, before the coo at 0.95 s.
    Mix(out, giggle, 0.04f + 0.17f * k, 1.f - 0.1f * k);
  }
  const float oo[3] = {400.f, 900.f, 2800.f};
  const float ah[3] = {850.f, 1500.f, 3000.f};
  Buffer coo = Level(Voice(0.5f, [](float u) { return 520.f + 100.f * std::sin(kPi * u) - 60.f * u; }, oo, ah, 0.05f,
                           107));
  for (size_t i = 0; i < coo.size(); ++i) coo[i] *= Fade(TimeOf(static_cast<int>(i)), 0.5f, 0.05f, 0.25f);
  Mix(out, coo, 0.95f, 0.8f);
  Normalize(out, 0.8f);
  return out;
}

// ------------------------------------------------------------ the house

// A dark drone under a wandering wind. Every tone and every swell repeats a
// whole number of times in the loop; the wind is folded over the seam.
Buffer Background() {
  const float seconds = 8.f;
  const int length = Samples(seconds), overlap = Samples(1.f);
  // One second more than the loop is made, because FoldLoop uses it up as the crossfade.
  const size_t n = At(length + overlap);
  Noise noise(111);
  BandPass gust(300.f, 1.5f);
  LowPass dull(700.f);
  Buffer drone(n), wind(n);
  // A pitch or swell rate times 8 s must be a whole number, or the drone breaks at the seam: 58.25
  // Hz gives 466 cycles and 3/8 Hz gives 3. The crossfade then blends equal values and leaves the
  // drone as it was.
  const struct {
    float pitch, gain, swellRate, swellPhase;
  } tones[] = {{55.f, 0.5f, 1.f / 8.f, 0.f}, {82.5f, 0.25f, 1.f / 4.f, 1.f}, {58.25f, 0.14f, 3.f / 8.f, 2.f}};
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    for (const auto& d : tones) {
      const float swell = 0.6f + 0.4f * std::sin(kTau * d.swellRate * t + d.swellPhase);
      drone[i] += d.gain * swell * (std::sin(kTau * d.pitch * t) + 0.3f * std::sin(kTau * 2.f * d.pitch * t));
    }
    // The centre moves between 80 and 440 Hz and goes round twice in the loop.
    gust.SetCentre(260.f + 180.f * std::sin(kTau * t / 4.f));
    wind[i] = dull(gust(noise())) * (0.6f + 0.4f * std::sin(kTau * 3.f * t / 8.f + 2.f));
  }
  Buffer out(n);
  Mix(out, Level(drone, 0.7f), 0.f, 1.f);
  Mix(out, Level(wind, 0.45f), 0.f, 1.f);
  // Must come before Normalize, since the crossfade can change the loudest sample.
  FoldLoop(out, length, overlap);
  Normalize(out, 0.5f);
  return out;
}

// Cloth and a soft knock: the hand closing on something.
Buffer Pick() {
  const size_t n = At(Samples(0.22f));
  Noise noise(121);
  BandPass rustle(2500.f, 1.2f), soft(1400.f, 1.2f);
  Buffer cloth(n), knock(n);
  for (size_t i = 0; i < n; ++i) {
    const float t = TimeOf(static_cast<int>(i));
    const float x = noise();
    // One noise sample feeds both filters. The shifted time keeps the second rustle silent for 60
    // ms, as Strike returns 0 before its start.
    cloth[i] = rustle(x) * Strike(t, 0.004f, 0.035f) + 0.5f * soft(x) * Strike(t - 0.06f, 0.01f, 0.04f);
    knock[i] = std::sin(kTau * 140.f * t) * Strike(t, 0.002f, 0.03f);
  }
  Buffer out(n);
  Mix(out, Level(cloth), 0.f, 1.f);
  Mix(out, Level(knock), 0.f, 0.4f);
  Normalize(out, 0.7f);
  return out;
}

Buffer ButtonClick() {
  Noise noise(131);
  HighPass edge(3000.f);
  Buffer out(At(Samples(0.06f)));
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeOf(static_cast<int>(i));
    // The lower tone lasts twice as long as the upper one. The noise has an attack of 0, which
    // makes Strike start at full gain without dividing by it.
    out[i] = std::sin(kTau * 2200.f * t) * Strike(t, 0.0005f, 0.006f) +
             0.5f * std::sin(kTau * 1100.f * t) * Strike(t, 0.0005f, 0.012f) +
             0.3f * edge(noise()) * Strike(t, 0.f, 0.002f);
  }
  Normalize(out, 0.7f);
  return out;
}

Buffer Drop1() {  // a soft wooden thud
  Buffer out = Level(Impact(90.f, 0.12f, 1200.f, 300.f, 6.f, 141), 0.9f);
  // Cuts the 0.89 s impact to 0.6 s, where the thump is below 1%. The peak lies near the start, so
  // the level of 0.9 still holds.
  out.resize(At(Samples(0.6f)));
  return out;
}

Buffer Drop2() {  // something small and hard, bouncing
  Buffer out(At(Samples(0.7f)));
  // Time and gain of each bounce. The gaps shrink from 0.22 s to 0.16, 0.10 and 0.06 s as the
  // bounces get weaker, and each has its own seed so that no two are identical.
  const float bounces[][2] = {{0.f, 1.f}, {0.22f, 0.55f}, {0.38f, 0.3f}, {0.48f, 0.15f}, {0.54f, 0.07f}};
  std::uint32_t seed = 151;
  for (auto& b : bounces) Mix(out, Level(Impact(240.f, 0.03f, 4000.f, 1400.f, 10.f, seed++)), b[0], b[1]);
  Normalize(out, 0.85f);
  return out;
}

Buffer Drop3() {  // a heavy thud and a rattle
  Buffer out(At(Samples(0.7f)));
  Mix(out, Level(Impact(60.f, 0.2f, 600.f, 180.f, 4.f, 161)), 0.f, 1.f);
  Noise when(162);
  for (int k = 0; k < 7; ++k) {
    // Drawn in a statement of its own: two draws among the arguments of one call could be
    // evaluated in either order, and the clip would depend on the compiler.
    const float at = when.Range(0.1f, 0.35f);
    Mix(out, Level(Impact(400.f, 0.012f, 5000.f, 2500.f, 8.f, 163u + static_cast<std::uint32_t>(k))), at,
        when.Range(0.1f, 0.25f));
  }
  Normalize(out, 0.9f);
  return out;
}

// Lub-dub at about 67 beats a minute.
Buffer Heartbeat() {
  Buffer out(At(Samples(0.9f)));
  Noise noise(171);
  // The 0.9 s buffer is one whole beat, so its length sets the pulse: 60 / 0.9 is about 67 a
  // minute.
  for (const auto& [at, strength] : {std::pair{0.f, 1.f}, std::pair{0.26f, 0.7f}}) {
    LowPass flesh(150.f);
    Buffer thump(At(Samples(0.4f))), thud(At(Samples(0.4f)));
    float phase = 0.f;
    for (size_t i = 0; i < thump.size(); ++i) {
      const float t = TimeOf(static_cast<int>(i));
      phase += (38.f + 17.f * std::exp(-t / 0.05f)) / kRate;
      thump[i] = std::sin(kTau * phase) * Strike(t, 0.008f, 0.07f);
      thud[i] = flesh(noise()) * Strike(t, 0.003f, 0.03f);
    }
    Buffer beat = Level(thump);
    Mix(beat, Level(thud), 0.f, 0.3f);
    // `strength` acts before the tanh, so the second beat is softer in tone as well as level: a
    // sample of 1 gives 0.95 in the first and 0.85 in the second.
    for (float& s : beat) s = std::tanh(1.8f * strength * s);
    AddWrapped(out, beat, Samples(at));
  }
  Normalize(out, 0.9f);
  return out;
}

// A wind-up music box in A minor, slightly out of tune; the last notes ring
// on into the start of the next pass.
Buffer ToyMusic() {
  const float step = 0.3f;
  // One note per 0.3 s step; 0 is a rest and is skipped below.
  const int melody[16] = {81, 84, 88, 84, 93, 91, 88, 0, 86, 84, 83, 80, 81, 76, 81, 0};
  const int bass[4] = {57, 53, 52, 57};
  Buffer out(At(Samples(step * 16)));
  Noise tuning(181);
  auto tine = [&](float pitch, float gain) {
    // Up to 10 hundredths of a semitone either way, so 440 Hz may become 442.5 Hz. Each note takes
    // one draw, so adding a note changes the tuning of those made after it.
    pitch *= std::pow(2.f, tuning.Range(-10.f, 10.f) / 1200.f);
    Buffer note(At(Samples(2.f)));
    for (size_t i = 0; i < note.size(); ++i) {
      const float t = TimeOf(static_cast<int>(i));
      // The overtones are not whole multiples, which gives the metallic ring, and they die long
      // before the main tone. The highest note, 1760 Hz, puts the top one near 9.5 kHz; notes
      // above about 2040 Hz would push it past half the sample rate.
      note[i] = gain * Strike(t, 0.002f, 0.9f) *
                (std::sin(kTau * pitch * t) + 0.35f * std::sin(kTau * 2.76f * pitch * t) * std::exp(-t / 0.15f) +
                 0.12f * std::sin(kTau * 5.4f * pitch * t) * std::exp(-t / 0.05f));
    }
    return note;
  };
  for (int k = 0; k < 16; ++k)
    if (melody[k]) AddWrapped(out, tine(Midi(melody[k]), 1.f), Samples(k * step));
  // A bass note every fourth step, at half the gain of the melody.
  for (int k = 0; k < 4; ++k) AddWrapped(out, tine(Midi(bass[k]), 0.5f), Samples(k * 4 * step));
  Normalize(out, 0.7f);
  return out;
}

// The menu's lullaby: a slow celesta tune in D minor over a breathing pad,
// a whole loop of 16 beats; notes that ring past the end fold into the start.
Buffer MenuMusic() {
  const float beat = 0.6f;
  const int melody[16] = {74, 0, 77, 76, 74, 0, 69, 0, 70, 72, 74, 72, 69, 0, 0, 0};
  const int chords[4][3] = {{50, 57, 62}, {46, 53, 58}, {48, 55, 60}, {45, 52, 57}};
  const float seconds = beat * 16;
  Buffer out(At(Samples(seconds)));
  for (int k = 0; k < 16; ++k) {
    if (!melody[k]) continue;
    const float pitch = Midi(melody[k]);
    Buffer note(At(Samples(2.4f)));
    for (size_t i = 0; i < note.size(); ++i) {
      const float t = TimeOf(static_cast<int>(i));
      note[i] = Strike(t, 0.004f, 1.1f) * (std::sin(kTau * pitch * t) + 0.2f * std::sin(kTau * 4.f * pitch * t) * std::exp(-t / 0.1f));
    }
    // The last note starts on beat 12, at 7.2 s, and its 2.4 s end right at the 9.6 s loop; any
    // later or longer note wraps.
    AddWrapped(out, note, Samples(k * beat));
  }
  Buffer pad(out.size());
  LowPass soft(900.f);
  for (int c = 0; c < 4; ++c) {
    const int start = Samples(c * 4 * beat), length = Samples(4 * beat);
    for (int i = 0; i < length; ++i) {
      const float t = TimeOf(i);
      float s = 0.f;
      // The top note of each chord is an octave above its lowest, so the partial at 2.01 beats
      // slowly against it: about 1.5 Hz for the first chord.
      for (int n : chords[c]) s += std::sin(kTau * Midi(n) * t) + 0.3f * std::sin(kTau * 2.01f * Midi(n) * t);
      // The squared sine is 0 at both ends of a chord, so the notes change in silence and the loop
      // has no seam here. The write is unchecked: start plus length must stay within the pad, as 3
      // * 52920 + 52920 = 211680 does.
      pad[At(start + i)] = soft(s) * std::pow(std::sin(kPi * t / (4 * beat)), 2.f);
    }
  }
  Mix(out, Level(pad, 0.35f), 0.f, 1.f);
  Normalize(out, 0.6f);
  return out;
}

// Two steps on old boards, the second with a faint creak.
Buffer Footsteps() {
  Buffer out(At(Samples(1.f)));
  for (int k = 0; k < 2; ++k) {
    Noise noise(191u + static_cast<std::uint32_t>(k));
    BandPass scuff(900.f, 0.8f);
    Buffer heel(At(Samples(0.2f))), sole(At(Samples(0.2f)));
    for (size_t i = 0; i < heel.size(); ++i) {
      const float t = TimeOf(static_cast<int>(i));
      heel[i] = std::sin(kTau * (60.f + 25.f * std::exp(-t / 0.02f)) * t) * Strike(t, 0.002f, 0.035f);
      // The scuff is over after 0.09 s, and Fade gives 0 for the rest of the buffer.
      sole[i] = scuff(noise()) * Fade(t, 0.09f, 0.01f, 0.06f);
    }
    Buffer step = Level(heel);
    Mix(step, Level(sole), 0.f, 0.45f);
    AddWrapped(out, step, Samples(0.5f * k));
  }
  AddWrapped(out, Level(Creak(0.15f, 180.f, 110.f, {600.f, 1400.f}, 199), 0.2f), Samples(0.56f));
  Normalize(out, 0.6f);
  return out;
}

}  // namespace

// Built on the first call and never changed, so pointers from FindRecipe stay valid while the
// program runs. A new clip needs an entry here to be found.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
      {"door_open", DoorOpen},       {"door_close", DoorClose},     {"cabin_open", CabinOpen},
      {"cabin_close", CabinClose},   {"light_dim", LightDim},       {"ghost_voices", GhostVoices},
      {"ghost_appear", GhostAppear}, {"ghost_attack", GhostAttack}, {"baby_cry", BabyCry},
      {"baby_happy", BabyHappy},     {"background", Background},    {"pick", Pick},
      {"button_click", ButtonClick}, {"drop_1", Drop1},             {"drop_2", Drop2},
      {"drop_3", Drop3},             {"heartbeat", Heartbeat},      {"toy_music", ToyMusic},
      {"footsteps", Footsteps},      {"menu_music", MenuMusic},
  };
  return recipes;
}

// Compares the text of the names, case included, and returns null for an unknown one, which the
// caller must check.
const Recipe* FindRecipe(std::string_view name) {
  for (const Recipe& r : Recipes())
    if (name == r.name) return &r;
  return nullptr;
}

}  // namespace soundgen
