#pragma once
// The house-ad network, provider "tamiro": the maker's own full-screen ads served as one more adapter of
// the ad manager. A load asks the house-ad server for a creative, fetches its layout template and its
// images into "xpcache/" (unless they are there already), and reports the ad ready; a show builds the
// creative view over a black backdrop. The interstitial reports through "TamiroAdsEvent" to the adapter,
// which passes each report on to the manager as an "interstitial_event", and pings the server with
// statistics; once per installation a referrer request goes out until it succeeds ("lab_ref.json").
//
// Outside input is checked before use: image file names from the creative must be plain image names and
// a template name a plain file name; an image takes its name only once it has arrived whole with an
// accepted status, the PNG type and a PNG header of at most a screen's worth of pixels (it is downloaded
// under a temporary name first, which start-up sweeps away). The backdrop swallows every touch, so
// nothing under an open ad reacts; a creative is therefore ready, and shown, only when a touch on a close
// control inside the screen reaches it (tried on the built view). The adapter counts as initialised only
// with a usable cache folder.
//
// Lifetimes: every request, listener and the view's callbacks belong to the adapter's scope (or the view's),
// so nothing runs once the adapter has gone.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/net/http_response.h"
#include "lib_ads/ad_provider.h"
#include "lib_ads/house/house_template.h"

namespace engine {
class Files;
}

namespace wendlow {

struct App;
class LibAdsUtils;

namespace house {

class CreativeView;
class LibAdsTamiro;

inline constexpr const char* kCacheFolder = "xpcache";
inline constexpr const char* kReferrerFile = "lab_ref.json";
inline constexpr const char* kRequestPath = "/tamiro_xp.php";
inline constexpr const char* kZeroAdid = "00000000-0000-0000-0000-000000000000";
// The suffix of an image while it downloads; never a name the cache accepts for an image.
inline constexpr const char* kPartSuffix = ".part";

// Removes the images that downloads cut short by the end of the last run left under their intermediate
// name ("xpcache/<image>.part"). At start-up, before any download.
void removePartialImages(const engine::Files& files);

// The text with suffix put in front of each ".png".
std::string withImageSuffix(std::string text, const std::string& suffix);

// What the house-ad server's answers say, read as the adapter reads them; outside input, so any body is
// taken. A creative answer is usable when it is a JSON object with a true "success".
struct CreativeAnswer {
    bool ok = false;
    engine::Value creative;  // its "assets"
    std::string request_id;
    std::string sku;
    engine::Value details;  // the server's "info", for the report when not ok
};
CreativeAnswer readCreativeAnswer(std::string_view body);

// A template answer replaces the cached template only when it succeeds and its "template" reads as a
// layout with a close a touch can reach for that creative.
struct TemplateAnswer {
    std::optional<Layout> layout;  // set when usable
    engine::Value layoutTemplate;  // what is cached
    engine::Value details;
};
TemplateAnswer readTemplateAnswer(std::string_view body, const engine::Value& creative);

// Whether the referrer answer says the referrer was recorded.
bool referrerRecorded(std::string_view body);

// The house-ad interstitial: one per run, made by the first load with a pid.
class HouseInterstitial {
  public:
    HouseInterstitial(LibAdsTamiro& module, std::string app_id);
    ~HouseInterstitial();
    HouseInterstitial(const HouseInterstitial&) = delete;
    HouseInterstitial& operator=(const HouseInterstitial&) = delete;

    struct Download {
        std::string filename;
        std::string url;
    };

    const std::string app_id;
    const std::string request_url;
    bool _is_ready = false;
    engine::Value creative_data;  // null when none
    std::string request_id;
    std::string sku;
    engine::HttpRequestId download_request = 0;
    std::vector<Download> download_queue;
    std::shared_ptr<CreativeView> view;
    engine::ObjectPtr bg_overlay;

    // False (after a "noads" report) when there is no app id.
    bool load_creative(const engine::Value& options);
    void show_creative();
    bool is_ready() const { return _is_ready; }
    void notify(const std::string& status, const engine::Value& extra = engine::Value::object());
    void notify_ad_server(const std::string& status);
    void cancel_request();
    void destroy();

  private:
    void on_creative_request(const engine::HttpResponse& response);
    void templateStep();
    void on_template_request(const std::string& name, const std::string& url,
                             const engine::HttpResponse& response);
    void imageStep();
    void downloadNext();
    void on_image_download(const Download& download, const std::string& url,
                           const engine::HttpResponse& response);
    void noads(const std::string& info, const engine::Value& extra = engine::Value::object());
    void on_view_closed(bool clicked);
    void dropView();
    // The creative's view placed at the centre of the content area, when it builds and a touch can close
    // it; else nothing, with the reason in error.
    std::shared_ptr<CreativeView> buildView(std::string& error) const;
    // The part of the content area the screen shows, in content coordinates.
    engine::Bounds visibleScreen() const;
    void debug(const std::string& message) const;

    LibAdsTamiro& module_;
    App& app_;
    bool blocking_ = false;  // holds one claim of KEY_EVENT_BLOCKED while the view is open
};

class LibAdsTamiro final : public AdProvider {
  public:
    // Fixes the endpoint, the advertising id and its enciphered forms, the image suffix and the view
    // size. cipherIv: the server's initialisation vector (configuration).
    LibAdsTamiro(App& app, LibAdsUtils& utils, std::string cipherIv);
    ~LibAdsTamiro() override;
    LibAdsTamiro(const LibAdsTamiro&) = delete;
    LibAdsTamiro& operator=(const LibAdsTamiro&) = delete;

    const std::string& provider() const override { return provider_; }
    bool has(AdapterOp op) const override;

    void init(const engine::Value& init_params) override;
    void load_interstitial(const engine::Value& hook) override;
    void show_interstitial(const engine::Value& hook) override;
    void onSystemEvent(const engine::Value& event) override;

    // Whether the interstitial exists and is ready; also sent as an "is_loaded" adapter event.
    bool is_interstitial_loaded();
    // The listener of "TamiroAdsEvent".
    bool on_adsRequest(const engine::Value& event);

    // --- values fixed when the adapter is made
    const std::string& requestUrl() const { return adRequestUrl_; }  // _AD_REQUEST_URL
    const std::string& adid() const { return adid_; }
    const std::string& aaid() const { return aaid_; }
    const std::string& referrerAsku() const { return asku_; }
    const std::string& suffix() const { return suffix_; }
    double viewWidth() const { return viewWidth_; }
    double viewHeight() const { return viewHeight_; }
    // The click value: the advertising id and the advertised app's package id, enciphered.
    std::string clickAsku(const std::string& sku) const;

    HouseInterstitial* interstitial() const { return interstitial_.get(); }
    App& app() const { return app_; }
    engine::ScopeHandle scope() const { return scope_.handle(); }
    void log(const std::string& action) const;
    void debug(const std::string& message) const;

  private:
    void check_referrer();
    void on_referrer_request(const engine::HttpResponse& response);

    App& app_;
    LibAdsUtils& utils_;
    std::string provider_ = "tamiro";
    std::string cipherIv_;
    std::string adRequestUrl_, adid_, aaid_, asku_, suffix_;
    double viewWidth_ = 0, viewHeight_ = 0;
    engine::ListenerHandle listener_;
    std::unique_ptr<HouseInterstitial> interstitial_;
    engine::OwnerScope scope_;  // last: closes first
};

}  // namespace house

// The house-ad adapter, with the cipher's IV from the resource folder's config/ads.json.
std::shared_ptr<AdProvider> makeHouseAdapter(App& app, LibAdsUtils& utils);

}  // namespace wendlow
