#pragma once
// The text scores of assets/sound/: the music and the jingles, played through a General MIDI synthesiser.
//
//   tempo 100                      beats a minute
//   meter 4                        beats a bar; every bar of every part must add up to it
//   let A = C5:1 E5:1 G5:2         a named run of notes, written $A in a bar line
//   part melody program=8 velocity=90 pan=64 reverb=40 octave=0
//   | C5:1 E5:1 G5:1 E5:1 | $A |   bar lines of the part above
//
// A note is PITCH:BEATS, PITCH+PITCH+...:BEATS for a chord or r:BEATS for a rest; a pitch is a letter, an
// optional # or b and an octave (C4 is middle C); beats are a number or a fraction (1/2). `program` is the
// General MIDI instrument number (0-127), or `drums` for the percussion channel, where the pitch picks
// the drum. Every part lasts as long as the piece. A word starting with # starts a comment.

#include <optional>
#include <string>
#include <vector>

namespace wendlow::tools::sound {

struct ScoreNote {
    double beat = 0, beats = 0;  // start and length
    int key = 60, velocity = 80, channel = 0;
};

struct ScorePart {
    std::string name;
    int program = 0, channel = 0, velocity = 80, pan = 64, reverb = 40;
};

struct Score {
    double tempo = 100;
    int meter = 4;
    double beats = 0;  // the whole piece, where a loop starts again
    std::vector<ScorePart> parts;
    std::vector<ScoreNote> notes;

    double seconds(double beat) const { return beat * 60.0 / tempo; }
};

// The score, or nullopt with "line N: why" in `error`.
std::optional<Score> parseScore(const std::string& text, std::string& error);

}  // namespace wendlow::tools::sound
