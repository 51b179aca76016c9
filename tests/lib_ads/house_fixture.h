/*
 * Runs house ads over real HTTP inside one process: a server thread answers from a map of prepared
 * answers while the test thread pumps the runtime's client. Results come back as
 * "interstitial_event" events, which a listener collects in adEvents and the load and action
 * helpers read. A test sets its answers, calls initAdapter, then load, then shows the ad and
 * touches it. freshApp serves the default ad again, so changed answers must be set after it. The
 * two threads share the answers and the recorded targets, both under one mutex.
 */
#pragma once
// The house-ad adapter on a fresh app with a display, utilities and the real parental gate, its server a
// loopback one: "/tamiro_xp.php" answers by query (creative, "tpl=" template, "cn=" statistics, "ref="
// referrer) and image paths answer what the test set. Every request target is recorded.

#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/lib_ads_tamiro.h"
#include "lib_ads/lib_ads_utils.h"
#include "services/parental_gate.h"
#include "tests/lib_ads/ads_fixture.h"
#include "tests/support/image_bytes.h"

namespace wendlow::testing {

inline const std::string kPng = pngHeaderBytes(64, 64);

class HouseServer {
  public:
    // Tests write answers by position, as {status, body} or {status, body, type}, so a new field
    // belongs at the end.
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/json";
        std::string typeHeader = "Content-Type";  // the header's name as sent
    };

    // The port is bound before the thread starts, so host() is valid as soon as the constructor
    // returns. The handler runs on the server's own threads and must take the mutex for the shared
    // members.
    HouseServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                // Recorded before the lookup, so a request that ends in 404 is counted too.
                targets_.push_back(req.target);
                std::string key = req.path;
                if (req.path == house::kRequestPath) {
                    // The order decides when a query carries several of these: one with both "cn"
                    // and "tpl" gets the "stats" answer.
                    key = req.has_param("ref")   ? "ref"
                          : req.has_param("cn")  ? "stats"
                          : req.has_param("tpl") ? "template"
                                                 : "creative";
                }
                auto it = answers_.find(key);
                if (it == answers_.end()) {
                    res.status = 404;
                    return;
                }
                // A copy, so the response is filled in without the lock and a test may replace the
                // answer meanwhile.
                answer = it->second;
            }
            res.status = answer.status;
            res.body = answer.body;
            res.set_header(answer.typeHeader, answer.type);
        });
        // One request per connection: no idle kept-alive connection holds up the stop in the
        // destructor.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // A stop before the server runs would have no effect, and the join would then wait forever on
    // a server that starts afterwards; hence the wait first.
    ~HouseServer() {
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // key: "creative", "template", "stats", "ref" or an image path.
    void answer(const std::string& key, Answer a) {
        std::lock_guard lock(mutex_);
        answers_[key] = std::move(a);
    }
    void png(const std::string& path) { answer(path, {200, kPng, "image/png"}); }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Targets that contain every fragment.
    size_t count(std::initializer_list<std::string> fragments) {
        // A target counts once however often a fragment occurs in it, and the order of the
        // fragments does not matter. An empty list counts every target.
        size_t n = 0;
        for (const auto& t : targets()) {
            bool all = true;
            for (const auto& f : fragments) all = all && t.find(f) != std::string::npos;
            n += all;
        }
        return n;
    }
    void clearTargets() {
        std::lock_guard lock(mutex_);
        targets_.clear();
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> targets_;
};

class HouseFixture : public AdsFixture {
  protected:
    // The server member is already bound here, and its address goes into services before the first
    // app is made.
    HouseFixture() {
        services.houseAdsHost = server.host();
        services.schemeOverride = "http://";
        freshApp();
    }
    // The adapter goes first, while the app, the utilities and adEvents it may still reach exist.
    ~HouseFixture() override {
        adapter.reset();
        gate.reset();
    }

    // A new runtime and app on emptied folders, the default ad served.
    void freshApp(const std::string& target = "play", const std::string& profile = "android-device") {
        // These were made from the old app, so they go before the runtime and the app are
        // replaced. Clearing the events lets a loop over targets count from zero in each round.
        adapter.reset();
        gate.reset();
        utils.reset();
        adEvents.clear();
        freshRuntime();
        makeApp(target, profile);
        // One pixel per unit: plain images, no "-hd" suffix (a test may choose a finer screen).
        rt->display().screen().setPixelSize(320, 480);
        // Two different objects: app->utils belongs to the app, while the fixture's own utils is
        // the one makeAdapter passes to the adapter.
        app->utils = std::make_unique<Utils>(*app);
        utils = std::make_unique<LibAdsUtils>(*app, std::map<std::string, std::vector<std::string>>{});
        utils->ADID = "38400000-8cf0-11bd-b23e-10b96e40000d";
        // Registered on each call because the listener hangs on rt, which freshRuntime has just
        // replaced.
        rt->events().addEventListener(
            "interstitial_event",
            [this](const engine::Value& e) {
                adEvents.push_back(e);
                return false;
            },
            engine::kNoOwner);
        // Only the default keys are put back. Answers under other keys and the recorded targets
        // outlive the app; clearTargets drops the latter.
        serveDefaultAd();
    }

    // A creative of two images, a close rectangle, an action image and a rating.
    void serveDefaultAd() {
        server.answer("creative", {200, creativeJson()});
        server.answer("template",
                      {200, engine::encodeJson({{"success", true}, {"template", defaultTemplate()}})});
        server.answer("stats", {200, "ok", "text/plain"});
        server.answer("ref", {200, R"({"success":true})"});
        server.png("/xp/bg.png");
        server.png("/xp/btn.png");
    }
    std::string creativeJson(const engine::Value& change = engine::Value::object()) {
        engine::Value creative = {
            {"template", "t1"},
            {"tpl_version", 2},
            {"assets", {{"bg", server.host() + "/xp/bg.png"}, {"btn", server.host() + "/xp/btn.png"}}},
            {"url", "https://store.example/other"},
            {"sku", "com.example.other"},
            {"rating_value", 4.26},
            {"rating_show", true},
            {"users_value", 1250000},
            {"users_show", true}};
        // The change works on top-level keys: a changed "assets" replaces both images, not one of
        // them. In the answer the whole creative itself sits under an outer "assets".
        for (const auto& [k, v] : change.items()) creative[k] = v;
        return engine::encodeJson({{"success", true}, {"request_id", "r1"}, {"assets", creative}});
    }
    static engine::Value defaultTemplate() {
        // Coordinates count from the view's centre. On 320 x 480 the first block runs from -240 to
        // 140 and the second takes the remaining 100. The close spans 115 to 145 across and -215
        // to -185 down, so it lies wholly inside at the top right. It must stay third in z order,
        // since the close tests find it with viewItem(3).
        return {{"version", 2},
                {"layout",
                 {{"type", "portrait"},
                  {"blocks", {{{"h", 380}}, {{"h", 0}}}},
                  {"items",
                   {{"bg", {{"z", 1}, {"asset", "bg"}}},
                    {"action",
                     {{"z", 2},
                      {"asset", "btn"},
                      {"w", 200},
                      {"h", 60},
                      {"position", "relative"},
                      {"block", 2},
                      {"block_align", true},
                      {"touch_id", "action"}}},
                    {"close",
                     {{"z", 3},
                      {"type", "rect"},
                      {"w", 30},
                      {"h", 30},
                      {"x", 130},
                      {"y", -200},
                      {"touch_id", "close"}}},
                    {"rating", {{"z", 4}, {"type", "rating"}, {"x", 0}, {"y", 150}}}}}}}};
    }

    house::LibAdsTamiro& makeAdapter() {
        adapter = std::static_pointer_cast<house::LibAdsTamiro>(makeHouseAdapter(*app, *utils));
        return *adapter;
    }
    house::LibAdsTamiro& initAdapter(bool gateOn = false) {
        // The setting and the gate are in place before init. With the gate off an action touch
        // opens its address at once.
        app->tamiro_settings["parental_gate"] = gateOn;
        gate = std::make_shared<ParentalGate>(*app);
        app->parental_gate = gate;
        makeAdapter().init({{"pid", "house-1"}});
        return *adapter;
    }
    engine::Value hook(const std::string& pid = "house-1") {
        return {{"p", "tamiro"}, {"pid", pid}, {"ty", "interstitial"}};
    }

    // Network answers arrive in wall time; the game's clock does not move meanwhile.
    bool pumpUntil(const std::function<bool()>& done) { return rt->http().pumpUntil(done, 400); }
    // Loads and waits for the preload result.
    engine::Value load(const engine::Value& h) {
        // The count taken before tells this load's result from earlier ones: with one preload
        // already recorded, the wait ends at two. If none arrives in time, a null value is
        // returned.
        const size_t before = preloads().size();
        adapter->load_interstitial(h);
        pumpUntil([&] { return preloads().size() > before; });
        rt->http().pumpFor(40);  // the statistics ping of a success
        return preloads().size() > before ? preloads().back() : engine::Value();
    }
    engine::Value load() { return load(hook()); }
    std::vector<engine::Value> preloads() const { return actions("preload"); }
    std::vector<engine::Value> actions(const std::string& action) const {
        std::vector<engine::Value> out;
        for (const auto& e : adEvents)
            if (engine::getString(e, "action") == action) out.push_back(e);
        return out;
    }

    std::filesystem::path documents() const { return rt->files().root(engine::BaseDir::Documents); }
    // Every regular file under the documents folder, relative to it.
    std::vector<std::string> documentFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(documents()))
            if (entry.is_regular_file())
                out.push_back(std::filesystem::relative(entry.path(), documents()).string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    void putCached(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(documents() / "xpcache");
        // A cached image goes by the last part of its address: "/xp/btn.png" is "btn.png". A
        // failed assertion leaves only this function, and the calling test runs on.
        ASSERT_TRUE(engine::Files::writePathAtomic(documents() / "xpcache" / name, bytes));
    }

    void tapAt(engine::Point p) {
        // Content coordinates, as centre returns them. Both phases hit the same point with no game
        // time between.
        rt->touch().dispatch(engine::TouchPhase::Began, p.x, p.y);
        rt->touch().dispatch(engine::TouchPhase::Ended, p.x, p.y);
    }
    static engine::Point centre(const engine::DisplayObject& obj) {
        engine::Bounds b = obj.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void pressKey(const std::string& key) {
        rt->keys().dispatchNewestFirst({key, "down"});
        rt->keys().dispatchNewestFirst({key, "up"});
    }
    // The registered object of an item by its place in the z order.
    engine::ObjectPtr viewItem(int index) const {
        // Null while no ad is on show, or when nothing is registered at that place. The adapter
        // itself must exist, so initAdapter comes first.
        auto* s = adapter->interstitial();
        return s && s->view ? s->view->item(std::to_string(index)) : nullptr;
    }

    // Declared first, so it is up before the constructor body asks for its host and is destroyed
    // after the other members here.
    HouseServer server;
    std::unique_ptr<LibAdsUtils> utils;
    std::shared_ptr<ParentalGate> gate;
    std::shared_ptr<house::LibAdsTamiro> adapter;
    std::vector<engine::Value> adEvents;
};

}  // namespace wendlow::testing
