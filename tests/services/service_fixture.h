#pragma once
// The real game with its services aimed at a loopback server, and an ad manager that records the banner
// calls the services make.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ads.h"
#include "app/saved_files.h"
#include "engine/core/event_bus.h"
#include "engine/device/alerts.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/net/http.h"
#include "tests/services/service_server.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {

class RecordingAds : public Ads {
  public:
    bool show_interstitial(const std::string&, bool, std::optional<bool>) override { return false; }
    bool show_panel(std::optional<bool>, bool) override { return false; }
    void hide_panel(bool) override {}
    bool show_banner(std::optional<bool>, bool keep) override {
        if (!keep) ++bannerShows;
        return false;
    }
    void hide_banner(bool, bool keep) override {
        if (!keep) ++bannerHides;
    }
    int bannerShows = 0, bannerHides = 0;
};

// Every service host of the app at host, over plain http.
inline void aimServices(App& app, const std::string& host) {
    ServiceConfig& c = app.config;
    c.remoteConfigHost = c.adsHost = c.houseAdsHost = c.consentHost = c.crossPromoHost = host;
    c.schemeOverride = "http://";
}

// A host where nothing listens: every request fails at once with a network error.
inline const std::string kNoConnection = "127.0.0.1:1";

class ServiceFixture : public SceneFixture {
  protected:
    ServiceFixture() { aimServices(app, server.host()); }

    // Network answers arrive in wall time; the game's clock does not move meanwhile.
    bool pumpUntil(const std::function<bool()>& done) { return rt->http().pumpUntil(done, 400); }
    std::shared_ptr<RecordingAds> recordAds() {
        auto ads = std::make_shared<RecordingAds>();
        app.lib_ads = ads;
        return ads;
    }
    bool documentExists(const std::string& name) { return rt->files().exists(name); }
    void writeDocument(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rt->files().write(name, text)) << name;
    }
    void writeResource(const std::string& name, const std::string& text) {
        const auto path = rt->files().root(engine::BaseDir::Resource) / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(engine::Files::writePathAtomic(path, text)) << name;
    }

    ServiceServer server;
};

}  // namespace wendlow::testing
