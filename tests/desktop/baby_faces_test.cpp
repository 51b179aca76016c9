// Every outfit leaves the baby's face showing: the real game draws each baby in each outfit headless, and
// the pixels that the eyes and the mouth put on the screen must still show with the garments on.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "activities/dressup/dressup_tables.h"
#include "app/app.h"
#include "engine/core/value.h"
#include "engine/core/value_json.h"
#include "game/lib_characters.h"
#include "tests/desktop/headless_game.h"

namespace {

using desktop::testing::HeadlessGame;
using wendlow::Character;

struct Outfit {
    std::string name;
    bool clothes = false;                             // drawn from the baby's kept dress at construction
    std::function<void(engine::Value& record)> keep;  // fills the baby's character_data record first
    std::function<void(Character& baby)> put_on;      // then dresses the built baby
};

std::vector<Outfit> outfits() {
    std::vector<Outfit> all;
    for (int n = 1; n <= 4; ++n) {
        all.push_back(
            {"outdoor " + std::to_string(n), false,
             [n](engine::Value& record) {
                 record["outside_dress"] = {
                     {"coverall", n * 2}, {"socks", n}, {"shoes", 11 - n}, {"cap", n}, {"jacket", n}};
             },
             [](Character& baby) { baby.outside_dress(); }});
    }
    for (int n = 1; n <= wendlow::dressup::kGarmentsPerCategory; ++n) {
        all.push_back({"dress-up " + std::to_string(n),
                       true,
                       [n](engine::Value& record) {
                           engine::Value dress = engine::Value::object();
                           for (int category = 1; category <= 4; ++category) {
                               dress[wendlow::dressup::category(category)->key] =
                                   wendlow::dressup::garment_record(category, n);
                           }
                           record["dress"] = dress;
                       },
                       {}});
    }
    // Dressed in the dress-up scene, then asked outside: the outdoor outfit lowers the head over the
    // coverall.
    all.push_back(
        {"dress-up coverall, then outdoors", true,
         [](engine::Value& record) {
             record["dress"] = {{wendlow::dressup::category(2)->key, wendlow::dressup::garment_record(2, 3)}};
             record["outside_dress"] = {
                 {"coverall", 2}, {"socks", 1}, {"shoes", 10}, {"cap", 1}, {"jacket", 1}};
         },
         [](Character& baby) { baby.outside_dress(); }});
    all.push_back({"bath pants and bib", false, {}, [](Character& baby) {
                       baby.add_swimsuit();
                       baby.add_bib();
                   }});
    return all;
}

class BabyFaces : public ::testing::Test {
  protected:
    // The whole target as drawn from the display tree as it stands (no time passes).
    std::vector<uint32_t> draw() {
        game.session->renderer().draw(game.rt().display().stage(), game.rt().display().screen());
        game.canvas().pixel(0, 0);  // runs the queued drawing
        SDL_Surface* s = game.canvas().surface();
        std::vector<uint32_t> px(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * s->w],
                        static_cast<const uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
        return px;
    }

    engine::Value& record(int id) {
        engine::Value& all = game.session->app().character_data;
        if (!all.is_array()) all = engine::Value::array();
        while (all.size() < static_cast<size_t>(id)) all.push_back(engine::Value::object());
        all[static_cast<size_t>(id - 1)] = {{"dress", engine::Value::object()},
                                            {"outside_dress", engine::Value::object()}};
        return all[static_cast<size_t>(id - 1)];
    }

    // Pixels per content unit along x.
    double pixelsPerUnit() {
        const auto& screen = game.rt().display().screen();
        return (screen.toPixelX(100) - screen.toPixelX(0)) / 100;
    }

    // One pixel per content unit is enough to see a face and keeps the many draws quick.
    HeadlessGame game{{.size = desktop::PixelSize{360, 570}}};
};

void show(Character& baby, const std::vector<std::string>& names, bool shown) {
    for (const auto& name : names) {
        auto it = baby.items.find(name);
        ASSERT_NE(it, baby.items.end()) << name;
        it->second.view->isVisible = shown;
    }
}

TEST_F(BabyFaces, EveryOutfitLeavesTheEyesAndTheMouthShowing) {
    game.frames(5);
    const double area = pixelsPerUnit() * pixelsPerUnit();
    const std::vector<std::string> eyes = {"eyes_base", "eye_left", "eye_right", "eyelash_stroke",
                                           "eyes_normal"};

    for (int id = 1; id <= 5; ++id) {
        for (const Outfit& outfit : outfits()) {
            for (const char* face : {"normal", "smile"}) {
                SCOPED_TRACE("baby " + std::to_string(id) + ", " + outfit.name + ", face " + face);
                engine::Value& kept = record(id);
                if (outfit.keep) outfit.keep(kept);
                auto baby = wendlow::new_character(game.session->app(), {id, outfit.clothes});
                ASSERT_TRUE(baby);
                game.rt().display().stage().insert(baby->view());
                baby->view()->x = 180;
                baby->view()->y = 330;
                if (outfit.put_on) outfit.put_on(*baby);
                baby->expression(face);
                const std::string mouth = std::string(face) == "smile" ? "mouth_smile" : "mouth";

                const auto dressed = draw();
                // The same moment without the garments: everything worn sits in the garment layers, the cap
                // on the head and the jacket and the outdoor coverall on the back layer.
                baby->layer("middle")->isVisible = false;
                for (const char* worn : {"cap", "jacket", "coverall"})
                    if (auto it = baby->items.find(worn); it != baby->items.end())
                        it->second.view->isVisible = false;
                const auto bare = draw();

                auto expectShowing = [&](const std::vector<std::string>& part, double minUnits) {
                    show(*baby, part, false);
                    const auto without = draw();
                    show(*baby, part, true);
                    size_t drawn = 0, covered = 0;
                    for (size_t i = 0; i < bare.size(); ++i) {
                        if (bare[i] == without[i]) continue;
                        ++drawn;
                        if (dressed[i] != bare[i]) ++covered;
                    }
                    EXPECT_GT(static_cast<double>(drawn), minUnits * area)
                        << part.front() << " is hardly drawn";
                    EXPECT_LE(static_cast<double>(covered), 0.02 * static_cast<double>(drawn))
                        << covered << " of the " << drawn << " pixels of " << part.front() << " are covered";
                };
                expectShowing(eyes, 800);  // two whites of about 33 x 28 units
                expectShowing({mouth}, 20);
                baby->destroy();
            }
        }
    }
}

}  // namespace
