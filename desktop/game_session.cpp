/*
 * Ties the runtime, the input translation, the renderer, the dialogs, the ad overlay and the app
 * to one SDL target. The constructor builds the runtime first, because the other parts take
 * references to pieces of it, and starts the app last. Between frames, handle() translates SDL
 * events and route() offers each touch or key to the front-most taker. frame() then runs the game,
 * brings the dialogs up to date and draws everything. The screen metrics inside the runtime are
 * shared by the translator, the dialogs and the drawing, so a size change goes through
 * setScreenSize.
 */
#include "desktop/game_session.h"

#include <ctime>
#include <iostream>

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/plugins/plugin_host.h"
#include "startup/startup.h"

namespace desktop {

namespace {

// A null window marks the session as headless and switches off both the real clock and real audio.
engine::RuntimeConfig runtimeConfig(const SessionSetup& s) {
    const bool headless = s.window == nullptr;
    engine::RuntimeConfig config;
    config.realClock = !headless;
    config.realAudio = !headless;
    config.profile = s.profile;
    // The optional is tested, not its value, so an explicit seed of 0 counts. Without one a
    // headless run starts from 1 each time and a windowed run from the current time.
    config.seed = s.options.seed ? *s.options.seed : headless ? 1 : static_cast<uint64_t>(std::time(nullptr));
    config.roots = {s.documents, s.resources, s.documents / "Caches", s.documents / "tmp"};
    return config;
}

// Goes by the device profile, not by the machine the program runs on.
bool hasBackKey(const engine::DeviceProfile& profile) {
    return profile.isAndroid() || profile.platformName == "WinPhone";
}

// The documents folder made absolute once: downloaded images are drawn by their full path, and a relative
// one would be looked for under the resource folder.
SessionSetup withAbsoluteDocuments(SessionSetup setup) {
    std::error_code error;
    // This overload reports failure through the error code instead of throwing; the path then
    // stays as it was given.
    if (auto absolute = std::filesystem::absolute(setup.documents, error); !error) setup.documents = absolute;
    return setup;
}

}  // namespace

// The members are built from the adjusted copy, so code in here has to read setup_ and not setup
// to get the absolute documents path.
GameSession::GameSession(const SessionSetup& setup) : setup_(withAbsoluteDocuments(setup)) {
    rt_ = std::make_unique<engine::Runtime>(runtimeConfig(setup_));
    engine::ScreenMetrics& screen = rt_->display().screen();
    input_ = std::make_unique<InputTranslator>(screen);
    // Sets the real screen size before the dialogs and the app are built. Neither exists yet,
    // which is why setScreenSize tests both pointers.
    fitToTarget();
    renderer_ = std::make_unique<Renderer>(setup_.target, setup_.resources, rt_->log(), setup_.rendering);
    // Only iOS alerts lack a way out without a button: elsewhere the back key dismisses them.
    dialogs_ =
        std::make_unique<ModalDialogs>(rt_->alerts(), rt_->permissions(), screen, rt_->display().fonts(),
                                       setup_.profile.platformName != "iPhone OS");

    adsOverlay_ = std::make_unique<SimAdsOverlay>(setup_.target, setup_.resources / "OpenSans-Bold.ttf");
    const LaunchOptions& options = setup_.options;
    // In the window a simulated ad stays up until the player closes it; headless runs keep the plugins'
    // own closing, and --autoplay closes it as a player would.
    if (setup_.window && !options.autoplay) rt_->plugins().setShowScript({std::nullopt, true});
    if (options.debug) {
        // Zeroed, so that a failed query leaves a null name and the log shows "?".
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(setup_.target, &info);
        rt_->log().print("wendlow: " + std::string(setup_.window ? "window" : "headless") + " (" +
                         (info.name ? info.name : "?") + " renderer), target " + options.target +
                         ", profile " + options.profile + " " +
                         std::to_string(static_cast<int>(screen.pixelWidth())) + "x" +
                         std::to_string(static_cast<int>(screen.pixelHeight())) + ", resources " +
                         setup_.resources.string() + ", documents " + setup_.documents.string());
    }

    // The game: its services file from the resource folder, then its start-up.
    wendlow::ServiceConfig services =
        wendlow::ServiceConfig::fromFile(setup_.resources / "config" / "services.json")
            .value_or(wendlow::ServiceConfig{});
    // Applied after the file is read, so the command line wins over services.json.
    if (options.services) services.aimEveryServiceAt(options.services->scheme, options.services->host);
    app_ = std::make_unique<wendlow::App>(*rt_, services);
    // SDL_OpenURL returns 0 on success, which the opener reports as true.
    rt_->urls().setOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    rt_->queueSystemEvent("applicationStart");
    wendlow::StartOptions start;
    start.targetPlatform = options.target;
    start.debug = options.debug;
    start.seed = options.seed;
    wendlow::startApp(*app_, start);
    // If start-up has opened a dialog, it can take input before the first frame.
    dialogs_->sync();
}

GameSession::~GameSession() {
    // The app's modules hold runtime handles; they go before the runtime.
    app_.reset();
}

void GameSession::fitToTarget() {
    int pw = 1, ph = 1;
    SDL_GetRendererOutputSize(setup_.target, &pw, &ph);
    if (setup_.window) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(setup_.window, &ww, &wh);
        // An output 1600 pixels wide on a window 800 units wide gives 2 pixels per unit. The lower
        // bound of 1 prevents a division by zero. The factors are set on every call, because
        // setScreenSize returns early when the pixel size is unchanged although the window units
        // may differ.
        input_->setPixelsPerWindowUnit(static_cast<double>(pw) / std::max(1, ww),
                                       static_cast<double>(ph) / std::max(1, wh));
    }
    setScreenSize({pw, ph});
}

void GameSession::setScreenSize(PixelSize size) {
    engine::ScreenMetrics& screen = rt_->display().screen();
    // A resize that leaves the pixel size as it was ends here, so the app gets no "resize" event
    // for it.
    if (screen.pixelWidth() == size.width && screen.pixelHeight() == size.height) return;
    // The metrics change first, because dialogs_->sync() compares its layout with them.
    screen.setPixelSize(size.width, size.height);
    if (app_) rt_->events().dispatch("resize");
    if (dialogs_) dialogs_->sync();
}

void GameSession::handle(const SDL_Event& event) {
    for (const FrontendAction& a : input_->translate(event)) route(a);
}

void GameSession::route(const FrontendAction& a) {
    switch (a.type) {
        case FrontendAction::Type::Touch: {
            // The owner of a touch is settled when it begins. One that began before the dialog
            // opened is not in the set, so its moves and its release still go to the ad or the
            // game.
            bool toDialog = dialogTouches_.contains(a.id);
            if (a.phase == engine::TouchPhase::Began && dialogs_->active()) {
                dialogTouches_.insert(a.id);
                toDialog = true;
            }
            if (toDialog) {
                dialogs_->touch(a.phase, a.x, a.y, a.id);
                // The id has to be freed, because ids come back: the mouse is touch 1 on every
                // click, and the next click may be meant for the game.
                if (a.phase == engine::TouchPhase::Ended || a.phase == engine::TouchPhase::Cancelled)
                    dialogTouches_.erase(a.id);
            } else if (!adsOverlay_->takeTouch(rt_->plugins(), rt_->display().screen(), a.phase, a.x, a.y)) {
                rt_->touch().queue(a.phase, a.x, a.y, a.id);
            }
            break;
        }
        case FrontendAction::Type::Key:
            if (dialogs_->active()) {
                // The dialog takes the SDL key code, so keys without a name, such as digits, work
                // there. Releases are dropped while it shows.
                if (a.keyPhase == "down") dialogs_->key(a.key);
            } else if (!a.name.empty() && !adsOverlay_->takeKey(rt_->plugins(), a.name, a.keyPhase,
                                                                hasBackKey(setup_.profile))) {
                rt_->queueKey(a.name, a.keyPhase);
            }
            break;
        case FrontendAction::Type::System:
            rt_->queueSystemEvent(a.name);
            if (a.name == "applicationExit") exitSent_ = true;
            break;
        case FrontendAction::Type::Resize:
            fitToTarget();
            break;
        case FrontendAction::Type::Quit:
            // Only noted here; whoever runs the frames reads it through quitRequested().
            quitting_ = true;
            break;
    }
}

void GameSession::frame(bool last) {
    // The app hears that it ends in the last frame it runs (once: closing the window already said so).
    if (last && !exitSent_) {
        // Queued ahead of rt_->frame() below, since no later frame would deliver it.
        rt_->queueSystemEvent("applicationExit");
        exitSent_ = true;
    }
    // The dialog is in front: the game hears no taps until it is answered.
    if (setup_.options.autoplay) answerDialog();
    if (setup_.options.autoplay) adsOverlay_->closeAfter(rt_->plugins(), rt_->nowMs(), 1500);
    rt_->frame();
    // The game may have opened or closed a dialog in this frame, so the choice is renewed before
    // anything is drawn.
    dialogs_->sync();
    // Painted from back to front: game, ad, dialog. That is the reverse of the order in which
    // route() offers input.
    renderer_->draw(rt_->display().stage(), rt_->display().screen());
    adsOverlay_->draw(rt_->plugins(), rt_->display().screen());
    if (const engine::Group* modal = dialogs_->view()) renderer_->drawOver(*modal, rt_->display().screen());
}

// Acts on the dialog that the last sync() laid out. The touches go straight to dialogs_ instead of
// through route(), so dialogTouches_ is not involved.
void GameSession::answerDialog() {
    if (!dialogs_->active()) return;
    std::ostream& out = setup_.out ? *setup_.out : std::cout;
    // A copy, because the touches below can answer the dialog while its button text is still to be
    // printed.
    const ModalDialogs::Shown shown = *dialogs_->shown();
    out << "autoplay: dialog \"" << shown.title << "\"";
    if (auto button = dialogs_->buttonBox(1)) {
        // The centre of the button: edges at 100 and 180 give 140.
        double x = (button->xMin + button->xMax) / 2, y = (button->yMin + button->yMax) / 2;
        dialogs_->touch(engine::TouchPhase::Began, x, y, 1);
        dialogs_->touch(engine::TouchPhase::Ended, x, y, 1);
        out << " answered \"" << shown.buttons.front() << "\"";
    } else if (dialogs_->cancel()) {
        out << " cancelled";
    } else {
        out << " has no answer";
        // Never reset, so one unanswerable dialog marks the whole session.
        dialogUnanswered_ = true;
    }
    out << " (frame " << rt_->frameCount() << ")" << std::endl;
}

}  // namespace desktop
