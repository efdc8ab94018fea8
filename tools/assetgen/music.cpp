#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "dsp.h"
#include "shared/music_sections.h"
#include "instruments.h"

namespace assetgen {

namespace {

using dsp::kRate;

long frameAtTime(float seconds) { return static_cast<long>(static_cast<double>(seconds) * kRate); }
long framesOfLoop(float start, float end) {
  return static_cast<long>(static_cast<double>(kRate) * 4.0 * static_cast<double>(end - start)) / 4;
}

// ---------------------------------------------------------------- the score

enum class Part { Calm, Groove, Drive, Bridge, Climax };

struct Chord {
  int bass;                // root in the bass register
  std::vector<int> voicing;  // the pad's notes
};

const std::map<std::string, Chord>& chords() {
  static const std::map<std::string, Chord> table = {
      {"Am", {45, {57, 60, 64}}}, {"F", {41, {57, 60, 65}}},  {"C", {48, {55, 60, 64}}},
      {"G", {43, {55, 59, 62}}},  {"Em", {40, {55, 59, 64}}}, {"Dm", {38, {53, 57, 62}}},
      {"E", {40, {56, 59, 64}}},  {"F#", {42, {58, 61, 66}}},
  };
  return table;
}

// Sixteen bars in A minor that end on the dominant, so the last bar leads
// back into the first.
const char* const kVerse[16] = {"Am", "F", "C", "G", "Am", "F", "C",  "G",
                                "F",  "G", "Em", "Am", "Dm", "Am", "F", "E"};
const char* const kChorus[16] = {"F", "G", "Em", "Am", "F", "G", "C", "C",
                                 "Dm", "Em", "F", "G", "Dm", "F", "E", "E"};
// The bridge ends on F#, the dominant of the climax a tone higher.
const char* const kBridge[8] = {"F", "G", "Em", "Am", "Dm", "Em", "G", "F#"};

// Melodies, one string per bar: note names with their length in
// sixteenths ("C#5:2"), "-" for a rest. Every bar must add up to 16.
const char* const kTheme[16] = {
    "A4:2 C5:2 E5:4 D5:2 C5:2 B4:2 C5:2", "A4:4 F4:2 A4:2 C5:6 -:2",
    "G4:2 C5:2 E5:4 G5:4 E5:2 D5:2",      "D5:6 B4:2 G4:4 -:4",
    "A4:2 C5:2 E5:4 A5:4 G5:2 E5:2",      "F5:4 E5:2 D5:2 C5:4 A4:4",
    "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",      "D5:8 -:4 B4:2 D5:2",
    "C5:4 A4:2 C5:2 F5:6 E5:2",           "D5:4 B4:2 D5:2 G5:6 F5:2",
    "E5:4 B4:2 E5:2 G5:4 B5:4",           "A5:8 G5:2 E5:2 C5:4",
    "D5:2 F5:2 A5:4 F5:2 D5:2 A4:4",      "C5:2 E5:2 A5:4 E5:2 C5:2 A4:4",
    "F4:2 A4:2 C5:2 F5:2 E5:4 D5:4",      "G#4:2 B4:2 E5:4 D5:2 B4:2 G#4:4",
};
const char* const kRefrain[16] = {
    "C6:4 A5:4 F5:4 A5:4",           "B5:4 G5:4 D5:4 G5:4",
    "G5:4 E5:2 G5:2 B5:8",           "A5:12 -:4",
    "A5:2 G5:2 F5:4 C5:4 F5:4",      "G5:2 F5:2 D5:4 B4:4 D5:4",
    "E5:4 G5:4 C6:8",                "C6:4 B5:2 A5:2 G5:8",
    "F5:4 A5:2 F5:2 D5:4 F5:4",      "G5:4 B5:2 G5:2 E5:4 G5:4",
    "A5:4 C6:2 A5:2 F5:4 A5:4",      "B5:4 D6:2 B5:2 G5:8",
    "A5:6 G5:2 F5:4 E5:4",           "F5:6 E5:2 D5:4 C5:4",
    "B4:4 E5:4 G#5:4 B5:4",          "G#5:2 B5:2 E6:4 D6:2 B5:2 G#5:4",
};
const char* const kBridgeTune[8] = {
    "E5:12 C5:4", "D5:12 B4:4", "B4:16", "C5:8 E5:8", "A4:12 D5:4", "B4:12 E5:4", "D5:8 B4:8", "A#4:8 C#5:8",
};

struct Note {
  int midi;    // -1 for a rest
  int start;   // sixteenths from the start of the tune
  int length;  // sixteenths
};

[[noreturn]] void scoreError(const char* bar, const char* what) {
  std::fprintf(stderr, "morvandel-assetgen: bad bar \"%s\": %s\n", bar, what);
  std::exit(1);
}

int parsePitch(const std::string& name, const char* bar) {
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') scoreError(bar, "note name");
  int semis = kSemis[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') scoreError(bar, "octave");
  return 12 * (name[i] - '0' + 1) + semis;
}

template <std::size_t N>
std::vector<Note> parseTune(const char* const (&bars)[N]) {
  std::vector<Note> notes;
  for (std::size_t b = 0; b < N; ++b) {
    int pos = 0;
    const std::string text = bars[b];
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t end = std::min(text.find(' ', i), text.size());
      const std::string token = text.substr(i, end - i);
      i = end + 1;
      const std::size_t colon = token.find(':');
      if (colon == std::string::npos) scoreError(bars[b], "missing length");
      const int length = std::atoi(token.c_str() + colon + 1);
      const std::string name = token.substr(0, colon);
      if (length <= 0) scoreError(bars[b], "length");
      notes.push_back(Note{name == "-" ? -1 : parsePitch(name, bars[b]), static_cast<int>(b) * 16 + pos, length});
      pos += length;
    }
    if (pos != 16) scoreError(bars[b], "does not fill 16 sixteenths");
  }
  return notes;
}

// A third below in A minor (natural), for the second voice.
int harmonyBelow(int midi) {
  static const int kScale[7] = {9, 11, 0, 2, 4, 5, 7};
  const int pc = midi % 12;
  for (int d = 0; d < 7; ++d) {
    if (kScale[d] != pc) continue;
    const int target = kScale[(d + 5) % 7];
    return midi - ((pc - target + 12) % 12);
  }
  return midi - 4;  // G#: down to E
}

// ----------------------------------------------------------- the timeline

struct Segment {
  Part part;
  MusicSection section;
  int transpose;
};

// Frame positions inside a segment. The bars divide the segment's exact
// length, so a bar is 80182 frames (132 beats a minute) give or take one.
class Clock {
 public:
  explicit Clock(const MusicSection& s) : perBar_(static_cast<double>(s.length) / s.bars) {}
  std::size_t at(int bar, double sixteenth) const {
    return static_cast<std::size_t>(std::llround((bar + sixteenth / 16.0) * perBar_));
  }
  std::size_t span(int bar, double from, double to) const { return at(bar, to) - at(bar, from); }
  double perBar() const { return perBar_; }

 private:
  double perBar_;
};

// How loud each layer plays in a part (0: silent) and how it plays.
struct Layers {
  double kick = 0;
  int kickPattern = 0;  // 1: beats 1 and 3, 2: with a push, 3: every beat
  double snare = 0;
  bool fills = false;
  double hat = 0;
  int hatPattern = 0;  // 1: off-beats, 2: eighths, 3: sixteenths
  bool openHats = false;
  double bass = 0;
  int bassPattern = 1;  // 1: halves, 2: eighths, 3: octaves, 4: syncopated
  double bassBright = 0;
  double pad = 0;
  double padCutoff = 1000;  // Hz
  double arp = 0;
  int arpRate = 8;  // notes a bar
  double arpBright = 0;
  double lead = 0;
  double leadBright = 0;
  double harmony = 0;
  double bell = 0;
  double crash = 0;
};

// Each part adds to the one before: the intensity climbs section by section.
Layers layersFor(Part part) {
  Layers l;
  l.pad = 0.059;
  l.padCutoff = 1100;
  l.bass = 0.42;
  l.bassBright = 0.1;
  l.arp = 0.10;
  l.arpBright = 0.2;
  l.kick = 0.44;
  l.kickPattern = 1;
  l.hat = 0.10;
  l.hatPattern = 1;
  l.bell = 0.255;
  l.crash = 0.22;
  if (part == Part::Calm) return l;
  if (part == Part::Bridge) {
    // A breakdown: pad, bass, a bell tune and an opening arpeggio; the drums
    // only come back for the build into the climax.
    l.pad = 0.07;
    l.padCutoff = 900;
    l.bass = 0.392;
    l.bassBright = 0.2;
    l.arp = 0.09;
    l.arpRate = 16;
    l.kick = 0.6;
    l.kickPattern = 0;
    l.snare = 0.4;
    l.hat = 0;
    l.hatPattern = 0;
    l.bell = 0.24;
    l.crash = 0.26;
    return l;
  }
  // Groove: backbeat, moving bass, the theme on the lead.
  l.pad = 0.056;
  l.padCutoff = 1400;
  l.bass = 0.476;
  l.bassPattern = 2;
  l.bassBright = 0.35;
  l.arp = 0.095;
  l.arpBright = 0.4;
  l.kick = 0.56;
  l.kickPattern = 2;
  l.snare = 0.42;
  l.fills = true;
  l.hat = 0.13;
  l.hatPattern = 2;
  l.lead = 0.3;
  l.leadBright = 0.3;
  l.bell = 0;
  l.crash = 0.3;
  if (part == Part::Groove) return l;
  // Drive: four on the floor, sixteenth hats, octave bass, a second voice.
  l.pad = 0.052;
  l.padCutoff = 1800;
  l.bass = 0.504;
  l.bassPattern = 3;
  l.bassBright = 0.6;
  l.arpRate = 16;
  l.arpBright = 0.6;
  l.kick = 0.64;
  l.kickPattern = 3;
  l.snare = 0.48;
  l.hat = 0.15;
  l.hatPattern = 3;
  l.openHats = true;
  l.leadBright = 0.6;
  l.harmony = 0.14;
  l.bell = 0.09;
  l.crash = 0.36;
  if (part == Part::Drive) return l;
  // Climax: everything, brighter and harder, a tone higher.
  l.padCutoff = 2200;
  l.bass = 0.532;
  l.bassPattern = 4;
  l.bassBright = 0.85;
  l.arp = 0.1;
  l.arpBright = 0.8;
  l.kick = 0.68;
  l.snare = 0.52;
  l.hat = 0.16;
  l.lead = 0.32;
  l.leadBright = 1.0;
  l.harmony = 0.16;
  l.bell = 0.083;
  l.crash = 0.38;
  return l;
}

// Writes one segment, `bars` long, into the buses. Notes ring on past the
// segment's end; the caller folds that tail back onto its start.
// What the parts of one bar of a segment are written from.
struct Bar {
  const Segment& seg;
  const Clock& clock;
  const Layers& L;
  const Sends& out;
  int bar;   // 0-based bar of the segment
  int bars;  // bars of the segment
  int tr;    // semitones of transposition
  bool bridge;
  std::size_t heldUntil(double from, double to) const { return clock.span(bar, from, std::min(to, 16.0)); }
};

// Pad (one chord a bar) and bass.
void padAndBass(const Bar& b, const Chord& ch, const std::vector<int>& voicing, double progress) {
  const Layers& L = b.L;
  const double padCutoff = b.bridge ? 700.0 + 1800.0 * progress : L.padCutoff;
  instrument::pad(b.out, b.clock.at(b.bar, 0), b.heldUntil(0, 16), voicing, L.pad, padCutoff);

  const int root = ch.bass + b.tr;
  auto bassNote = [&](double pos, double len, int midi) {
    instrument::bass(b.out, b.clock.at(b.bar, pos), b.heldUntil(pos, pos + len), midi, L.bass, L.bassBright);
  };
  switch (L.bassPattern) {
    case 1:
      bassNote(0, 7, root);
      bassNote(8, 7, b.bridge ? root : root + 7);
      break;
    case 2:
      for (int e = 0; e < 8; ++e) bassNote(e * 2, 1.5, e == 7 ? root + 12 : root);
      break;
    case 3:
      for (int e = 0; e < 8; ++e) bassNote(e * 2, 1.4, (e % 2) ? root + 12 : root);
      break;
    case 4: {
      static const int kPos[8] = {0, 3, 6, 8, 10, 11, 13, 14};
      static const int kOct[8] = {0, 12, 0, 0, 12, 0, 12, 0};
      for (int k = 0; k < 8; ++k) bassNote(kPos[k], 1.6, root + kOct[k]);
      break;
    }
    default:
      break;
  }
}

// Arpeggio over the chord an octave up, its filter opening through the bridge.
void arpeggio(const Bar& b, const std::vector<int>& voicing, double progress) {
  const Layers& L = b.L;
  static const int kArpOrder[8] = {0, 1, 2, 3, 2, 1, 3, 1};
  const double arpBright = b.bridge ? progress : L.arpBright;
  for (int k = 0; k < L.arpRate; ++k) {
    const double pos = 16.0 * k / L.arpRate;
    const int idx = kArpOrder[k % 8];
    const int note = (idx == 3 ? voicing[0] + 12 : voicing[static_cast<std::size_t>(idx)]) + 12;
    const double pan = (k % 2) ? 0.4 : -0.4;
    const double accent = (k % (L.arpRate / 4) == 0) ? 1.0 : 0.75;
    instrument::pluck(b.out, b.clock.at(b.bar, pos), note, L.arp * accent, pan, arpBright);
  }
}

// Kicks, snares (with the fills and the bridge's closing roll), hats, crash.
void drums(const Bar& b) {
  const Layers& L = b.L;
  const int bar = b.bar, bars = b.bars;
  const bool build = b.bridge && bar >= bars - 2;
  if (L.kickPattern > 0 || build) {
    std::vector<double> kicks;
    if (build) {
      for (int e = 0; e < (bar == bars - 1 ? 14 : 8); ++e) kicks.push_back(bar == bars - 1 ? e : e * 2.0);
    } else if (L.kickPattern == 1) {
      kicks = {0, 8};
    } else if (L.kickPattern == 2) {
      kicks = {0, 8, 10};
    } else {
      kicks = {0, 4, 8, 12};
      if (b.seg.part == Part::Climax && bar % 2 == 1) kicks.push_back(14);
    }
    for (double k : kicks) {
      const double swell = build ? 0.5 + 0.5 * (bar - (bars - 2) + k / 16.0) / 2.0 : 1.0;
      instrument::kick(b.out, b.clock.at(bar, k), L.kick * swell);
    }
  }
  const bool fillBar = L.fills && bar % 8 == 7;
  if (L.snare > 0 && !build) {
    for (double s : {4.0, 12.0}) {
      if (!(fillBar && s == 12.0)) instrument::snare(b.out, b.clock.at(bar, s), L.snare);
    }
    if (fillBar) {
      // Four strokes rising into the next bar; the section's last fill
      // runs twice as fast.
      const double spacing = bar == bars - 1 ? 0.5 : 1.0;
      for (int k = 0; k < 4; ++k) instrument::snare(b.out, b.clock.at(bar, 12 + k * spacing), L.snare * (0.55 + 0.15 * k));
    }
  }
  if (build) {
    // A roll that doubles its rate in the last bar.
    const int hits = bar == bars - 1 ? 28 : 8;
    for (int k = 0; k < hits; ++k) {
      const double pos = bar == bars - 1 ? k * 0.5 : k * 2.0;
      instrument::snare(b.out, b.clock.at(bar, pos), L.snare * (0.35 + 0.5 * (k + (bar == bars - 1 ? 8 : 0)) / 36.0));
    }
  }
  if (L.hatPattern > 0) {
    const int step = L.hatPattern == 3 ? 1 : 2;
    for (int h = 0; h < 16; h += step) {
      if (L.hatPattern == 1 && h % 4 != 2) continue;
      const bool offbeat = h % 4 == 2;
      if (L.openHats && offbeat) {
        instrument::hat(b.out, b.clock.at(bar, h), L.hat * 0.8, true, 0.25);
      } else {
        instrument::hat(b.out, b.clock.at(bar, h), L.hat * (h % 2 == 0 ? 1.0 : 0.6), false, -0.2);
      }
    }
  }
  if (L.crash > 0 && (bar == 0 || (b.seg.part == Part::Climax && bar % 8 == 0))) {
    instrument::crash(b.out, b.clock.at(bar, 0), L.crash);
  }
}

// One tune from `barOffset` on, `octave` octaves up: on the bell, or on the
// lead (with its harmony below when `harmonised`).
void playTune(const Segment& seg, const Clock& clock, const Layers& L, const Sends& out, const std::vector<Note>& tune,
              int barOffset, int octave, double gain, bool harmonised, bool onBell, double pan) {
  const int bars = seg.section.bars;
  const int tr = seg.transpose;
  for (const Note& n : tune) {
    if (n.midi < 0) continue;
    const int bar = barOffset + n.start / 16;
    if (bar >= bars) continue;
    const double pos = n.start % 16;
    const std::size_t length = clock.span(bar, pos, std::min(pos + n.length, 16.0));
    if (length == 0) continue;
    const int midi = n.midi + 12 * octave + tr;
    if (onBell) {
      instrument::bell(out, clock.at(bar, pos), length, midi, gain, pan);
    } else {
      instrument::lead(out, clock.at(bar, pos), length, midi, gain, pan, L.leadBright);
      if (harmonised) {
        instrument::lead(out, clock.at(bar, pos), length, harmonyBelow(n.midi) + 12 * octave + tr, L.harmony, -pan,
                         L.leadBright * 0.7);
      }
    }
  }
}

// The tunes of each part.
void tunes(const Segment& seg, const Clock& clock, const Layers& L, const Sends& out) {
  auto play = [&](const std::vector<Note>& tune, int barOffset, int octave, double gain, bool harmonised,
                  bool onBell, double pan) {
    playTune(seg, clock, L, out, tune, barOffset, octave, gain, harmonised, onBell, pan);
  };
  static const std::vector<Note> theme = parseTune(kTheme);
  static const std::vector<Note> refrain = parseTune(kRefrain);
  static const std::vector<Note> bridgeTune = parseTune(kBridgeTune);
  switch (seg.part) {
    case Part::Calm: {
      // Fragments of the theme on a bell: bars 1-4 answered at bar 5, the
      // last four bars of the theme at bar 13.
      std::vector<Note> first, last;
      for (const Note& n : theme) {
        if (n.start < 64) first.push_back(n);
        if (n.start >= 192) last.push_back(Note{n.midi, n.start - 192, n.length});
      }
      play(first, 4, 0, L.bell, false, true, 0.2);
      play(last, 12, 0, L.bell, false, true, 0.2);
      break;
    }
    case Part::Groove:
      play(theme, 0, 0, L.lead, false, false, 0.1);
      break;
    case Part::Drive:
      play(theme, 0, 0, L.lead, true, false, 0.15);
      play(theme, 0, 1, L.bell, false, true, -0.3);
      break;
    case Part::Bridge:
      play(bridgeTune, 0, 0, L.bell, false, true, 0.0);
      break;
    case Part::Climax:
      play(theme, 0, 0, L.lead, true, false, 0.15);
      play(refrain, 16, 0, L.lead, true, false, 0.15);
      play(theme, 0, 1, L.bell, false, true, -0.3);
      play(refrain, 16, 1, L.bell * 0.8, false, true, -0.3);
      break;
  }
}

void arrange(const Segment& seg, const Sends& out) {
  const Clock clock(seg.section);
  const Layers L = layersFor(seg.part);
  const int bars = seg.section.bars;
  const bool bridge = seg.part == Part::Bridge;
  auto chordAt = [&](int bar) -> const Chord& {
    const char* name = bridge ? kBridge[bar] : (seg.part == Part::Climax && bar >= 16 ? kChorus[bar - 16] : kVerse[bar % 16]);
    return chords().at(name);
  };

  for (int bar = 0; bar < bars; ++bar) {
    const Chord& ch = chordAt(bar);
    std::vector<int> voicing = ch.voicing;
    for (int& n : voicing) n += seg.transpose;
    const double progress = static_cast<double>(bar) / bars;
    const Bar b{seg, clock, L, out, bar, bars, seg.transpose, bridge};
    padAndBass(b, ch, voicing, progress);
    arpeggio(b, voicing, progress);
    drums(b);
  }
  if (bridge) {
    // The swell stops a sixteenth short of the climax: a breath before the drop.
    instrument::riser(out, clock.at(bars - 2, 0), clock.span(bars - 2, 0, 16) + clock.span(bars - 1, 0, 15), 0.35);
  }
  tunes(seg, clock, L, out);
}

// ------------------------------------------------------------- rendering

constexpr long kTail = 4 * kRate;  // longer than any release, echo or reverb

// The segment and everything that rings on after it, with echo and reverb.
StereoBus renderSegment(const Segment& seg) {
  const std::size_t frames = static_cast<std::size_t>(seg.section.length + kTail);
  StereoBus dry(frames), reverbSend(frames), echoSend(frames);
  arrange(seg, Sends{&dry, &reverbSend, &echoSend});

  // Ping-pong echo, three sixteenths apart, darkened on every repeat.
  const Clock clock(seg.section);
  const std::size_t delay = static_cast<std::size_t>(std::llround(clock.perBar() * 3.0 / 16.0));
  std::vector<double> wetL(frames), wetR(frames);
  double toneL = 0, toneR = 0;
  for (std::size_t i = delay; i < frames; ++i) {
    const double mono = 0.5 * (echoSend.left[i - delay] + echoSend.right[i - delay]);
    toneL += 0.45 * (mono + 0.4 * wetR[i - delay] - toneL);
    toneR += 0.45 * (0.4 * wetL[i - delay] - toneR);
    wetL[i] = toneL;
    wetR[i] = toneR;
  }
  dsp::Reverb reverb(0.72, 0.4);
  for (std::size_t i = 0; i < frames; ++i) {
    double rl = 0, rr = 0;
    reverb.process(reverbSend.left[i] + 0.3 * wetL[i], reverbSend.right[i] + 0.3 * wetR[i], rl, rr);
    dry.left[i] += static_cast<float>(0.45 * wetL[i] + 0.9 * rl);
    dry.right[i] += static_cast<float>(0.45 * wetR[i] + 0.9 * rr);
  }
  return dry;
}

// Soft saturation for the rare peaks, the same curve everywhere so that
// the seams stay seamless.
double saturate(double x) {
  const double knee = 0.7;
  const double a = std::fabs(x);
  if (a <= knee) return x;
  const double over = (a - knee) / (1.0 - knee);
  return std::copysign(knee + (1.0 - knee) * std::tanh(over), x);
}

}  // namespace

std::vector<MusicSection> musicSections() {
  std::vector<MusicSection> out;
  for (int k = 0; k < kMusicSectionCount; ++k) {
    const MusicSectionTimes& s = kMusicSections[k];
    const long start = frameAtTime(s.start);
    // The bridge is never looped: it simply fills the gap to the climax.
    const long length = k == kMusicBridge ? frameAtTime(s.end) - start : framesOfLoop(s.start, s.end);
    out.push_back(MusicSection{start, length, s.bars});
  }
  return out;
}

long musicFrames() {
  // After the climax's loop end one more bar: the climax ringing out, which
  // the whole file plays before it starts again from the top.
  const MusicSection climax = musicSections()[4];
  return climax.start + climax.length + climax.length / climax.bars;
}

StereoMusic composeMusic() {
  const std::vector<MusicSection> sections = musicSections();
  const Part parts[5] = {Part::Calm, Part::Groove, Part::Drive, Part::Bridge, Part::Climax};
  StereoMusic music;
  const std::size_t total = static_cast<std::size_t>(musicFrames());
  music.left.assign(total, 0.0f);
  music.right.assign(total, 0.0f);

  // The segments do not touch each other, so each renders on its own
  // thread; the result is the same as one after the other.
  std::vector<StereoBus> rendered(5);
  std::vector<std::thread> workers;
  for (std::size_t k = 0; k < 5; ++k) {
    workers.emplace_back([&rendered, &sections, &parts, k] {
      rendered[k] = renderSegment(Segment{parts[k], sections[k], k == 4 ? 2 : 0});
    });
  }
  for (std::thread& w : workers) w.join();

  for (int k = 0; k < 5; ++k) {
    const MusicSection& s = sections[k];
    const StereoBus& body = rendered[static_cast<std::size_t>(k)];
    // A looped section starts with its own tail, so its end runs straight
    // on into its start. The bridge, never looped, takes the tail of the
    // section before it instead.
    const StereoBus& tail = rendered[static_cast<std::size_t>(k == 3 ? 2 : k)];
    const long tailFrom = sections[static_cast<std::size_t>(k == 3 ? 2 : k)].length;
    for (long i = 0; i < s.length; ++i) {
      double l = body.left[static_cast<std::size_t>(i)], r = body.right[static_cast<std::size_t>(i)];
      if (i < kTail) {
        l += tail.left[static_cast<std::size_t>(tailFrom + i)];
        r += tail.right[static_cast<std::size_t>(tailFrom + i)];
      }
      music.left[static_cast<std::size_t>(s.start + i)] = static_cast<float>(l);
      music.right[static_cast<std::size_t>(s.start + i)] = static_cast<float>(r);
    }
  }
  // The bridge hands over to the climax the way the climax's own loop does:
  // its last 10 ms blend into the climax's last 10 ms, so the drop is as
  // smooth as the loop point, for the ear and for the encoder.
  const MusicSection& bridge = sections[3];
  const MusicSection& climax = sections[4];
  constexpr long kBlend = kRate / 100;
  for (long i = 0; i < kBlend; ++i) {
    const double w = 0.5 * (1.0 - std::cos(dsp::kPi * static_cast<double>(i + 1) / kBlend));
    const auto to = static_cast<std::size_t>(bridge.start + bridge.length - kBlend + i);
    const auto from = static_cast<std::size_t>(climax.start + climax.length - kBlend + i);
    music.left[to] = static_cast<float>(music.left[to] * (1.0 - w) + music.left[from] * w);
    music.right[to] = static_cast<float>(music.right[to] * (1.0 - w) + music.right[from] * w);
  }

  // The ring-out: what the climax's last bar leaves sounding, faded to
  // silence by the end of the bar, so the file's own loop back to the start
  // is as quiet as the music's first start.
  const StereoBus& climaxTail = rendered[4];
  const long outroFrom = climax.start + climax.length;
  const long outro = static_cast<long>(total) - outroFrom;
  for (long i = 0; i < outro; ++i) {
    const double fade = 0.5 * (1.0 + std::cos(dsp::kPi * static_cast<double>(i) / static_cast<double>(outro - 1)));
    const auto from = static_cast<std::size_t>(climax.length + i);
    music.left[static_cast<std::size_t>(outroFrom + i)] = static_cast<float>(climaxTail.left[from] * fade);
    music.right[static_cast<std::size_t>(outroFrom + i)] = static_cast<float>(climaxTail.right[from] * fade);
  }

  double peak = 0.0;
  for (std::size_t i = 0; i < total; ++i) {
    peak = std::max({peak, std::fabs(static_cast<double>(music.left[i])), std::fabs(static_cast<double>(music.right[i]))});
  }
  // The loudest peak lands just above full scale, where the soft knee
  // rounds it off; the ceiling leaves room for the encoder's overshoot.
  const double gain = peak > 0 ? dsp::dbToGain(-1.0) / peak * 1.15 : 1.0;
  const double ceiling = dsp::dbToGain(-1.5);
  for (std::size_t i = 0; i < total; ++i) {
    music.left[i] = static_cast<float>(saturate(music.left[i] * gain) * ceiling);
    music.right[i] = static_cast<float>(saturate(music.right[i] * gain) * ceiling);
  }
  return music;
}

}  // namespace assetgen
