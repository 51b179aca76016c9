#pragma once
// The baby's faces and the loops each runs: breathing, blinking, head tilts, smiles, eyebrow lifts, the sad
// face's trembling lids, shaking brow and sobbing mouth, and the served, nose-blow and happy reactions.
// A part of the Character, which it acts on and whose scope runs its timers and tweens.

#include <functional>
#include <optional>
#include <string>

namespace wendlow {

class Character;

class CharacterFaces {
  public:
    explicit CharacterFaces(Character& c);

    void expression(const std::string& name);
    void remove_previous_expression(const std::string& face);
    void step_done_expression();
    void character_breathe();
    void open_eyes(bool open);
    void blink_eyes(std::optional<double> duration = std::nullopt, std::function<void()> callback = {});
    void start_blinking(bool on);
    void brow_animation();
    void cancel_brow_animation();
    void character_smile(bool on);
    void tremble(bool on, double step = 25);
    void shake_brow(bool on, double step = 50);
    void mouth_cry_transition(bool on);
    void head_animation(bool on);
    void pause_head_animation(bool pause);
    void shake_head(int loops = 2);
    void nose_blow();
    void end_happy();
    void cry(bool on, bool clear, bool keep);

    // One sob: step 1..4 of the sad mouth's moves.
    void cryStep(int step);
    bool headSwingRunning() const;

  private:
    Character& c_;
};

}  // namespace wendlow
