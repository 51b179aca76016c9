// Every file the game asks for exists in the generated resource folder: the images and sprite sheets of
// every scene and of every baby in every state, the masks, and every sound of the sound table.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "app/app.h"
#include "app/debug_tools.h"
#include "app/sounds.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "startup/startup.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The files the display tree names: image sources, sheet sources, masks, repeating fills.
void collect(const engine::DisplayObject& obj, std::set<std::string>& files) {
    // Checked before the kind, because an object of any kind, a group included, can carry a mask.
    if (obj.mask) files.insert(obj.mask->file);
    switch (obj.kind()) {
        case engine::DisplayObject::Kind::Image:
            files.insert(static_cast<const engine::ImageRect&>(obj).source);
            break;
        case engine::DisplayObject::Kind::Sprite:
            files.insert(static_cast<const engine::Sprite&>(obj).sheet().source);
            break;
        case engine::DisplayObject::Kind::Rect:
            // A rectangle filled with a plain colour has no image fill and adds nothing.
            if (const auto& fill = static_cast<const engine::Rect&>(obj).imageFill)
                files.insert(fill->source);
            break;
        default:
            break;
    }
    // Goes down the whole tree without looking at isVisible, so the files of hidden objects are
    // collected too.
    if (obj.isGroupKind())
        for (const auto& child : static_cast<const engine::Group&>(obj).children()) collect(*child, files);
}

// Builds a started app on a runtime whose resources are the generated folder and whose other roots
// are a temporary one. The tests bring objects onto the display tree, gather the file names with
// collect() and hand them to expectAllPresent().
class LoadedAssets : public ::testing::Test {
  protected:
    LoadedAssets() {
        config.roots = {tmp.path(), WENDLOW_RESOURCE_DIR, tmp.path(), tmp.path()};
        rt = std::make_unique<engine::Runtime>(config);
        rt->log().setSink(nullptr);
        app = std::make_unique<wendlow::App>(*rt, wendlow::ServiceConfig{});
        wendlow::startApp(*app, {});
    }
    ~LoadedAssets() override {
        // The app was built on a reference to the runtime, so it must go first.
        app.reset();
        rt.reset();
    }

    void expectAllPresent(const std::set<std::string>& files) {
        for (const auto& f : files) {
            // An empty name joined to the folder gives the folder itself, which would fail the
            // check for a regular file.
            if (f.empty()) continue;
            EXPECT_TRUE(fs::is_regular_file(fs::path(WENDLOW_RESOURCE_DIR) / f))
                << "not in the manifest: " << f;
        }
    }

    wendlow::testing::TempDir tmp;
    engine::RuntimeConfig config;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<wendlow::App> app;
};

TEST_F(LoadedAssets, EverySceneOnTheRoad) {
    std::set<std::string> files;
    auto visit = [&](const std::string& scene) {
        rt->scenes().gotoScene(scene, {"", 0, {}});
        rt->advance(2000);
        // Gathered at each stop into one set, since the next visit changes what is on the stage.
        collect(rt->display().stage(), files);
    };
    visit("menu");
    visit("playroom");
    for (auto name : wendlow::minigame_list) {
        // Set again before each minigame, so each one starts with baby 2 whatever the scene before
        // it left there.
        app->hub.selected_baby_id = 2;
        visit(std::string(name));
    }
    visit("playroom");
    // expectAllPresent() passes on an empty set, so without this floor a walk that showed nothing
    // would look like a success.
    EXPECT_GT(files.size(), 40u);  // the walk saw the scenes' images
    expectAllPresent(files);
}

TEST_F(LoadedAssets, EveryBabyInEveryState) {
    std::set<std::string> files;
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        auto baby = wendlow::new_character(*app, {id, true});
        rt->display().stage().insert(baby->view());
        baby->create_snot();
        baby->create_rash();
        baby->create_poopy_diper();
        baby->create_tooth_dirt();
        baby->add_swimsuit();
        baby->add_bib();
        baby->outside_dress();
        for (auto activity : wendlow::minigame_list) {
            // The tree is read after each dialog and, below, after each expression, so a picture
            // that a later step replaces is still counted.
            baby->create_dialog(std::string(activity));
            collect(baby->group(), files);
        }
        for (const char* face : {"smile", "sad", "eat", "normal"}) {
            baby->expression(face);
            rt->advance(500);
            collect(baby->group(), files);
        }
        baby->end_happy();
        rt->advance(3000);
        collect(baby->group(), files);
        // Done before the next turn, so that one baby at a time is on the stage.
        baby->destroy();
    }
    EXPECT_GT(files.size(), 60u);  // heads, eyes, masks, garments, needs and clouds of five babies
    expectAllPresent(files);
}

TEST_F(LoadedAssets, TheSimulatedBannerOfADebugBuild) {
    // Both settings are in place before the tools are built and asked for the banner.
    app->tamiro_settings["simulateAds"] = true;
    app->tamiro_settings["showAds"] = true;
    auto tools = std::make_shared<wendlow::DebugTools>(*app);
    tools->simulateAds();
    ASSERT_TRUE(tools->ad);
    std::set<std::string> files;
    collect(rt->display().stage(), files);
    // The image itself, or its "-hd" twin on this 2x screen.
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) {
        // rfind from position 0 tests for a prefix. It fits both names, as the "-hd" goes between
        // the stem and the extension.
        return f.rfind("lib_ads/tamiro_banner-vertical", 0) == 0;
    }));
    expectAllPresent(files);
}

TEST_F(LoadedAssets, EverySoundOfTheSoundTable) {
    // Goes through the definitions themselves, so a sound added to the table is checked without a
    // change here.
    for (const auto& [name, def] : app->sounds->sounds_def())
        EXPECT_TRUE(fs::is_regular_file(fs::path(WENDLOW_RESOURCE_DIR) / def.filename))
            << name << ": " << def.filename;
    // A file on disk is not enough for these two: the app must also hand out a sound under the
    // name.
    for (const char* name : {"button_sound", "bg_music"}) EXPECT_TRUE(app->sounds->sound(name)) << name;
}

}  // namespace
