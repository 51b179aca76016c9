// wendlow-gallery: a small picture of every screen of the game, for the README. Two headless runs on the
// virtual clock: the scripted play-through offline (the title, the playroom, each activity at work and at
// its finish), then a fresh install against the services stand-in (the consent strip, the parental gate,
// the cross-promotion screen, a house ad and a simulated network ad).

#include <charconv>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "activities/frame/activity_scene.h"
#include "app/app.h"
#include "desktop/autoplay.h"
#include "desktop/game_session.h"
#include "desktop/offscreen.h"
#include "desktop/screen_shape.h"
#include "devserver/standin_server.h"
#include "driver/game_driver.h"
#include "engine/device/device_profile.h"
#include "engine/net/http.h"
#include "engine/plugins/plugin_host.h"
#include "engine/plugins/sim_ad_plugin.h"
#include "gallery/shots.h"
#include "game/rotation.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "services/lib_crosspromo_v3.h"
#include "services/lib_gdpr_notice.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

struct GalleryOptions {
    fs::path out;
    int width = 240;
    std::string profile = "android-device";
};

// One headless game on its own offscreen canvas and documents folder.
class Run {
  public:
    Run(const GalleryOptions& options, const fs::path& documents, std::optional<std::string> servicesHost)
        : options_(options),
          profile_(*engine::findDeviceProfile(options.profile)),
          canvas_(desktop::targetSizeFor(profile_).width, desktop::targetSizeFor(profile_).height) {
        for (const char* sub : {"Caches", "tmp"}) fs::create_directories(documents / sub);
        desktop::SessionSetup setup;
        setup.options.headless = true;
        setup.options.profile = options.profile;
        setup.options.autoplay = true;  // a simulated ad closes itself as a player would close it
        if (servicesHost) setup.options.services = desktop::ServicesAddress{"http://", *servicesHost};
        setup.profile = profile_;
        setup.resources = WENDLOW_RESOURCE_DIR;
        setup.documents = documents;
        setup.target = canvas_.renderer();
        setup.rendering.softwareTarget = canvas_.surface();
        setup.out = &quiet_;
        session_ = std::make_unique<desktop::GameSession>(setup);
        session_->runtime().log().setSink(nullptr);
        driver_ = std::make_unique<wendlow::GameDriver>(session_->app(), [this] { step(); });
    }
    ~Run() {
        driver_.reset();
        session_.reset();
    }

    wendlow::GameDriver& driver() { return *driver_; }
    wendlow::App& app() { return session_->app(); }
    engine::Runtime& rt() { return session_->runtime(); }
    // Called after every frame.
    std::function<void()> afterFrame;

    gallery::Picture picture() {
        SDL_RenderFlush(canvas_.renderer());
        return gallery::scaledCopy(canvas_.surface(), options_.width);
    }
    bool save(const std::string& name) { return write(picture(), name); }
    bool write(const gallery::Picture& picture, const std::string& name) {
        std::string why;
        if (!gallery::savePicture(picture, options_.out / (name + ".png"), &why)) {
            std::cerr << "wendlow-gallery: " << why << "\n";
            return false;
        }
        std::cout << "wendlow-gallery: " << name << ".png (frame " << rt().frameCount() << ")\n";
        return true;
    }

    // Frames until `done` holds, each waiting for the stand-in's answers to requests in flight. False after
    // `maxFrames`.
    bool waitFor(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            driver_->frame();
            rt().http().pumpFor(20);
        }
        return done();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) driver_->frame();
    }

  private:
    void step() {
        session_->frame(false);
        if (afterFrame) afterFrame();
    }

    GalleryOptions options_;
    engine::DeviceProfile profile_;
    desktop::OffscreenCanvas canvas_;
    std::ostringstream quiet_;
    std::unique_ptr<desktop::GameSession> session_;
    std::unique_ptr<wendlow::GameDriver> driver_;
};

// The play-through, its screens named as they come: the first of each.
bool shootPlayThrough(const GalleryOptions& options, const fs::path& documents) {
    Run run(options, documents, std::nullopt);
    wendlow::GameDriver& driver = run.driver();
    std::set<std::string> taken;
    bool ok = true;
    // While an activity runs, a picture every few frames; its middle one shows the activity at work.
    std::vector<gallery::Picture> atWork;
    long long frame = 0;
    run.afterFrame = [&] {
        ++frame;
        if (!driver.activity() || driver.button("next_button") || frame % 8 != 0) return;
        if (atWork.size() >= 240) {  // a long activity: keep every other one
            std::vector<gallery::Picture> half;
            for (size_t i = 0; i < atWork.size(); i += 2) half.push_back(std::move(atWork[i]));
            atWork = std::move(half);
        }
        atWork.push_back(run.picture());
    };
    auto shot = [&] {
        wendlow::ActivityScene* activity = driver.activity();
        if (!activity) {
            const std::string scene = driver.currentScene();
            const std::string name = scene == "menu" ? "title" : scene;
            if (taken.insert(name).second) ok = run.save(name) && ok;
            return;
        }
        const std::string name = activity->sceneName();
        if (!driver.button("next_button")) {
            atWork.clear();  // the activity starts
            return;
        }
        if (taken.insert(name).second) {
            if (!atWork.empty()) ok = run.write(atWork[atWork.size() / 2], name + "-at-work") && ok;
            ok = run.save(name + "-finished") && ok;
        }
        atWork.clear();
    };
    std::ostringstream log;
    desktop::Autoplay autoplay(driver, log, shot);
    if (!autoplay.run()) {
        std::cerr << "wendlow-gallery: the play-through stopped:\n" << log.str();
        return false;
    }
    return ok;
}

bool fail(const std::string& why) {
    std::cerr << "wendlow-gallery: " << why << "\n";
    return false;
}

// A fresh install against the stand-in: the screens of the maker's services.
bool shootServices(const GalleryOptions& options, const fs::path& documents) {
    wendlow::standin::StandinOptions standinOptions;
    standinOptions.samples = WENDLOW_STANDIN_SAMPLES;
    standinOptions.resources = WENDLOW_RESOURCE_DIR;
    wendlow::standin::StandinServer standin(standinOptions);
    if (!standin.start()) return fail(standin.error());

    Run run(options, documents, standin.host());
    wendlow::GameDriver& driver = run.driver();
    wendlow::App& app = run.app();
    if (!run.waitFor([&] { return driver.currentScene() == "menu" && !run.rt().scenes().isChanging(); }))
        return fail("the title did not come");

    // The consent strip on the title, at a first launch.
    if (!run.waitFor([&] { return app.gdpr_notice && app.gdpr_notice->notice(); }))
        return fail("no consent strip");
    run.frames(60);
    bool ok = run.save("consent-strip");

    auto* menu = dynamic_cast<wendlow::MenuScene*>(driver.scene());
    if (!menu || !menu->privacyButton()) return fail("no privacy button");
    // The privacy button asks the parental gate first.
    driver.tapOn(*menu->privacyButton());
    if (!run.waitFor([&] { return bool(app.KEY_EVENT_BLOCKED); }, 120)) return fail("no parental gate");
    run.frames(40);
    ok = run.save("parental-gate") && ok;
    driver.pressKey("back");
    if (!run.waitFor([&] { return !app.KEY_EVENT_BLOCKED; }, 120)) return fail("the gate did not close");
    run.frames(30);

    // The cross-promotion button shows once the remote switches have come.
    if (!run.waitFor([&] {
            return menu->crosspromoButton() && menu->crosspromoButton()->view() &&
                   menu->crosspromoButton()->view()->isVisible;
        }))
        return fail("no cross-promotion button");
    driver.tapOn(*menu->crosspromoButton()->view());
    if (!run.waitFor([&] { return app.crosspromo && app.crosspromo->crosspromo_obj(); }, 120))
        return fail("no cross-promotion screen");
    // Its icons download from the stand-in.
    run.waitFor([] { return false; }, 240);
    ok = run.save("cross-promotion") && ok;
    driver.pressKey("back");
    if (!run.waitFor([&] { return !app.crosspromo->crosspromo_obj(); }, 240))
        return fail("the cross-promotion screen did not close");
    run.frames(30);

    // The ad manager starts a few seconds in and preloads its first interstitial 17 s later; the play
    // button then asks for it: the house ad comes first in the sample settings.
    if (!run.waitFor([&] { return run.rt().nowMs() > 32000; }, 3000)) return fail("the clock stood still");
    if (!menu->playButton()) return fail("no play button");
    driver.tapOn(*menu->playButton());
    if (!run.waitFor([&] { return bool(app.KEY_EVENT_BLOCKED); })) return fail("no house ad");
    run.waitFor([] { return false; }, 90);
    ok = run.save("house-ad") && ok;
    driver.pressKey("back");
    if (!run.waitFor([&] { return !app.KEY_EVENT_BLOCKED; }, 240)) return fail("the house ad did not close");
    if (!driver.waitForScene("playroom")) return fail("no playroom after the house ad");

    // The next ad, after the sample settings' interval, comes from the simulated network.
    engine::SimAdPlugin* network = run.rt().plugins().simulatedAd("admob");
    const size_t before = network ? network->callCount("show_interstitial") : 0;
    driver.advance(16000);
    // The way back from an activity to the playroom asks for one.
    const auto& places = app.hub.states_array;
    for (size_t i = 0; i < places.size() && i < wendlow::playroom_places.size(); ++i) {
        if (!places[i].game_id) continue;
        driver.tap({wendlow::playroom_places[i].pos_x, wendlow::playroom_places[i].pos_y});
        break;
    }
    if (!driver.waitUntil([&] { return driver.activity() && !run.rt().scenes().isChanging(); }, 10000))
        return fail("no activity to come back from");
    run.frames(30);
    if (!driver.pressButton("playroom_button")) return fail("no way back to the playroom");
    if (!run.waitFor([&] { return network && network->callCount("show_interstitial") > before; }, 600))
        return fail("no network ad");
    run.frames(20);
    ok = run.save("network-ad") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    GalleryOptions options;
    const char* usage =
        "usage: wendlow-gallery --out DIR [--width N] [--profile NAME]\n"
        "Writes a small PNG of every screen of the game into DIR (width N pixels, default 240; device\n"
        "profile default android-device).\n";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << usage;
            return 0;
        }
        if (i + 1 >= argc || (word != "--out" && word != "--width" && word != "--profile")) {
            std::cerr << "wendlow-gallery: unknown or incomplete option " << word << "\n" << usage;
            return 2;
        }
        const std::string value = argv[++i];
        if (word == "--out") options.out = value;
        if (word == "--profile") options.profile = value;
        if (word == "--width") {
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.width);
            if (ec != std::errc() || end != value.data() + value.size() || options.width < 32 ||
                options.width > 2048) {
                std::cerr << "wendlow-gallery: '" << value << "' is not a width from 32 to 2048\n";
                return 2;
            }
        }
    }
    if (options.out.empty() || !engine::findDeviceProfile(options.profile)) {
        std::cerr << "wendlow-gallery: needs --out DIR and a known --profile\n" << usage;
        return 2;
    }

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "wendlow-gallery: " << SDL_GetError() << "\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(options.out, ec);
    const fs::path scratch = fs::temp_directory_path() / ("wendlow-gallery-" + std::to_string(getpid()));
    fs::remove_all(scratch, ec);
    bool ok = shootPlayThrough(options, scratch / "play");
    ok = shootServices(options, scratch / "services") && ok;
    fs::remove_all(scratch, ec);
    SDL_Quit();
    return ok ? 0 : 1;
}
