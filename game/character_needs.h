#pragma once
// What a baby needs, shown on its body: nappy and smell, snot and drip, rash and food scraps, and the two
// eating animations with their crumbs. A part of the Character; it owns the baby's particle emitters
// (named by the baby id) and acts only on those it made itself.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display_fwd.h"

namespace engine {
class ParticleEmitter;
}

namespace wendlow {

class Character;

class CharacterNeeds {
  public:
    explicit CharacterNeeds(Character& c);

    // The snot and smell particles, and with eats the crumbs the eating animations throw.
    void buildParticles(bool eats);

    void create_snot();
    void snorting(bool on, bool clear = false);
    void create_rash();
    void create_poopy_diper();
    void destroy_poopy_diper();
    void smell(bool on, std::optional<bool> clear = std::nullopt);
    void create_tooth_dirt();
    void destroy_tooth_dirt();
    void eat_milk_animation(const engine::ObjectPtr& stain);
    void eat_food_animation(const engine::ObjectPtr& open_stain, const engine::ObjectPtr& closed_stain);
    void set_particle_color(int index);
    void startCrumbs();

  private:
    // The emitter of that name when it is still the one this baby made.
    std::shared_ptr<engine::ParticleEmitter> ownEmitter(const std::string& name) const;

    Character& c_;
    std::vector<std::pair<std::string, std::weak_ptr<engine::ParticleEmitter>>> emitters_;
    bool made_eat_particles_ = false;
};

}  // namespace wendlow
