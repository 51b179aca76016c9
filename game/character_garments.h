#pragma once
// What a baby wears: the garments kept in its character_data record, and those of single activities (the
// bath's swimsuit, the feed's bib, the walk's outdoor outfit, drawn once and kept). A part of the Character.

#include "engine/core/value.h"

namespace wendlow {

class Character;

class CharacterGarments {
  public:
    explicit CharacterGarments(Character& c);

    // The kept garments, on the garment layers.
    void buildClothes();
    void add_swimsuit();
    void add_bib();
    void outside_dress();

  private:
    // The baby's record in app.character_data, made (with empty outfits) when create.
    engine::Value* characterRecord(bool create);

    Character& c_;
};

}  // namespace wendlow
