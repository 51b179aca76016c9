/*
 * Parses the text score line by line into parts and timed notes. Three lists grow together, one
 * element for each part: the parts, the beats written so far and the octave shift; a bar line
 * works on the last element of each. Runs are kept as plain words and expanded when a bar line
 * uses them, so a run has to be defined above its use. The small helpers return nullopt for a
 * malformed word, and parseScore turns that into a message with the line number. Once the text is
 * read, the parts are checked against each other for equal length.
 */
#include "tools/sound/score.h"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace wendlow::tools::sound {
namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Adds the semitone of the letter, the accidental and twelve for each octave, counting from octave
// -1: C4 is 0 + 5 * 12 = 60 and Bb4 is 11 - 1 + 60 = 70. The letter may be in either case, but a
// flat is a small b.
std::optional<int> midiKey(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int key = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++key;
        ++i;
    } else if (name[i] == 'b') {
        --key;
        ++i;
    }
    // Exactly one digit has to remain, so "C#" and "C10" are refused. The length test comes first
    // and keeps name[i] within the string.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    key += (name[i] - '0' + 1) * 12;
    // The top of the range is G9, at 7 + 120 = 127; G#9 is refused.
    return key >= 0 && key <= 127 ? std::optional<int>(key) : std::nullopt;
}

// Reads "1.5" or "3/2". The used count has to cover each whole piece, because stod stops quietly
// at the first character it cannot read and would take "2x" as 2. Text with no number at all makes
// it throw, which ends as nullopt too. The tempo is read through here as well.
std::optional<double> beatsOf(const std::string& text) {
    try {
        size_t used = 0;
        if (auto slash = text.find('/'); slash != std::string::npos) {
            double a = std::stod(text.substr(0, slash), &used);
            if (used != slash) return std::nullopt;
            double b = std::stod(text.substr(slash + 1), &used);
            if (used != text.size() - slash - 1 || b <= 0) return std::nullopt;
            return a / b > 0 ? std::optional<double>(a / b) : std::nullopt;
        }
        double v = std::stod(text, &used);
        return used == text.size() && v > 0 ? std::optional<double>(v) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Both bounds are inclusive, and trailing characters are refused as in beatsOf.
std::optional<int> intOption(const std::string& value, int lo, int hi) {
    try {
        size_t used = 0;
        int v = std::stoi(value, &used);
        if (used == value.size() && v >= lo && v <= hi) return v;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

std::optional<Score> parseScore(const std::string& text, std::string& error) {
    Score score;
    std::map<std::string, std::vector<std::string>> runs;
    std::vector<double> partBeats;  // how far each part has been written
    std::vector<int> octaveShift;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    int nextChannel = 0;
    while (std::getline(in, line)) {
        ++number;
        // A comment starts a word; a sharp (F#5) sits inside one.
        for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#', hash + 1))
            if (hash == 0 || std::isspace(static_cast<unsigned char>(line[hash - 1]))) {
                line.erase(hash);
                break;
            }
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0] == "tempo" && w.size() == 2) {
            auto t = beatsOf(w[1]);
            if (!t || *t < 20 || *t > 300) return fail("tempo must be 20 to 300");
            // A score has one tempo, so the last tempo line holds for the whole piece. The meter
            // differs: bars are checked as they are read, so a later meter line affects only the
            // bars below it.
            score.tempo = *t;
        } else if (w[0] == "meter" && w.size() == 2) {
            auto m = intOption(w[1], 1, 16);
            if (!m) return fail("meter must be 1 to 16 beats");
            score.meter = *m;
        } else if (w[0] == "let" && w.size() >= 3 && w[2] == "=") {
            // Defining a name again replaces the run for later bar lines; notes already expanded
            // stay as they are.
            runs[w[1]] = std::vector<std::string>(w.begin() + 3, w.end());
        } else if (w[0] == "part" && w.size() >= 2) {
            ScorePart part;
            part.name = w[1];
            int shift = 0;
            bool drums = false;
            for (size_t i = 2; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos) return fail("expected key=value, not '" + w[i] + "'");
                const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
                std::optional<int> v = key == "octave" ? intOption(value, -4, 4) : intOption(value, 0, 127);
                // "drums" is not a number, so v is empty here and this case has to be dealt with
                // before the check for a bad value.
                if (key == "program" && value == "drums") {
                    drums = true;
                    continue;
                }
                if (!v) return fail("bad value for " + key);
                if (key == "program")
                    part.program = *v;
                else if (key == "velocity")
                    part.velocity = *v;
                else if (key == "pan")
                    part.pan = *v;
                else if (key == "reverb")
                    part.reverb = *v;
                else if (key == "octave")
                    shift = *v;
                else
                    return fail("unknown part option '" + key + "'");
            }
            if (drums) {
                part.channel = 9;
            } else {
                // Channel 9 is the General MIDI percussion channel, so melodic parts take 0 to 8
                // and then 10 to 15: fifteen at most. Drum parts all share channel 9 and use up no
                // number.
                if (nextChannel == 9) ++nextChannel;
                if (nextChannel > 15) return fail("too many parts");
                part.channel = nextChannel++;
            }
            score.parts.push_back(part);
            partBeats.push_back(0);
            octaveShift.push_back(shift);
        } else if (w[0] == "|") {
            if (score.parts.empty()) return fail("bar line before any part");
            const ScorePart& part = score.parts.back();
            // A reference into partBeats, valid because no part is added while a bar line is read.
            // It carries the position on from one line of the part to the next.
            double& at = partBeats.back();
            double barStart = at;
            bool open = false;
            // Expand the named runs first, so a run may span the bar it sits in.
            std::vector<std::string> tokens;
            for (const std::string& t : w) {
                if (t[0] != '$') {
                    tokens.push_back(t);
                    continue;
                }
                auto run = runs.find(t.substr(1));
                if (run == runs.end()) return fail("unknown run '" + t + "'");
                // The words of a run are not expanded again, so a run named inside another run
                // fails below as a note without a length.
                tokens.insert(tokens.end(), run->second.begin(), run->second.end());
            }
            for (const std::string& t : tokens) {
                if (t == "|") {
                    // The opening bar sign closes nothing, which is what open tells apart. The
                    // tolerance is for fractions such as 1/3, whose sums may miss a whole number
                    // slightly.
                    if (open && std::fabs(at - barStart - score.meter) > 1e-6)
                        return fail("a bar of part " + part.name + " holds " + std::to_string(at - barStart) +
                                    " beats");
                    barStart = at;
                    open = false;
                    continue;
                }
                open = true;
                auto colon = t.rfind(':');
                if (colon == std::string::npos) return fail("note '" + t + "' has no length");
                auto beats = beatsOf(t.substr(colon + 1));
                if (!beats) return fail("bad length in '" + t + "'");
                const std::string pitches = t.substr(0, colon);
                if (pitches != "r") {
                    std::istringstream chord(pitches);
                    for (std::string p; std::getline(chord, p, '+');) {
                        auto key = midiKey(p);
                        if (!key) return fail("bad pitch '" + p + "'");
                        // With octave=-1 a written C4 becomes 60 - 12 = 48.
                        int shifted = *key + 12 * octaveShift.back();
                        if (shifted < 0 || shifted > 127) return fail("pitch out of range '" + p + "'");
                        // Strong beats a little louder, so the line breathes.
                        const double inBar = at - barStart;
                        // At velocity 80 the first note of a bar is played at 90, one on beat 1 at
                        // 84 and one on beat 1.5 at 80.
                        const int accent = std::fabs(inBar) < 1e-6        ? 10
                                           : std::fmod(inBar, 1.0) < 1e-6 ? 4
                                                                          : 0;
                        // Notes are stored part by part, so their start times begin again with
                        // each part and the list is not in playing order.
                        score.notes.push_back(
                            {at, *beats, shifted, std::min(127, part.velocity + accent), part.channel});
                    }
                }
                // Advances once for the whole chord, after all its pitches were stored at the same
                // beat. A rest only moves the position.
                at += *beats;
            }
            if (open) return fail("bar line must end with |");
        } else {
            return fail("cannot read '" + w[0] + "'");
        }
    }
    if (score.parts.empty()) {
        error = "no parts";
        return std::nullopt;
    }
    score.beats = partBeats.front();
    // A loop has a single length for all parts, so each has to last as long as the first.
    for (size_t i = 0; i < partBeats.size(); ++i)
        if (std::fabs(partBeats[i] - score.beats) > 1e-6) {
            error = "part " + score.parts[i].name + " lasts " + std::to_string(partBeats[i]) +
                    " beats, not " + std::to_string(score.beats);
            return std::nullopt;
        }
    // Parts without any bar lines all last 0 beats and so pass the comparison above.
    if (score.beats <= 0) {
        error = "the parts hold no bars";
        return std::nullopt;
    }
    return score;
}

}  // namespace wendlow::tools::sound
