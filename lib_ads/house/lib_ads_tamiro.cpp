/*
 * Loads, checks and shows one house interstitial at a time, and reports each stage to the ad
 * manager. A load is a chain of requests in which each answer starts the next step: the creative,
 * its layout template, its images one after another, then a trial build that proves the ad can be
 * closed. Templates and images stay in a cache folder, so a later load can skip those downloads,
 * and the view is rebuilt from that folder when shown. The interstitial announces its progress as
 * events on the bus, which the adapter picks up and turns into adapter events. The order is init,
 * load, show: a load is refused before init has succeeded, and a show needs a finished load.
 */
#include "lib_ads/house/lib_ads_tamiro.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/app.h"
#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/device/system_info.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/files/files.h"
#include "engine/files/image_header.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/house_cipher.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow {
namespace house {

using engine::Value;

namespace {

constexpr const char* kTag = "LIB_ADS_TAMIRO";
// Joins the two halves: the interstitial dispatches under this name in notify() and the adapter
// listens for it in init(), so both must keep using the same constant.
constexpr const char* kEventName = "TamiroAdsEvent";

bool accepted(int status) {
    // A 304 goes down the same path as a 200, so its body must still pass the readers. Any other
    // status ends the step, including other successes such as 204.
    return status == 200 || status == 304;
}

std::string cachePath(const std::string& name) {
    // Joins without checking, so the name must already be vetted: template names by
    // isTemplateName, image names by assetFileName.
    return std::string(kCacheFolder) + "/" + name;
}

// A template name that may name a file in the cache: a plain file name.
bool isTemplateName(const std::string& name) {
    return engine::isSafeFileName(name);
}

// Why a file may not stand in the cache as a house-ad image: a PNG of at most a screen's worth.
std::optional<std::string> keptImageRefusal(const std::filesystem::path& path) {
    return engine::imageFileRefusal(path, engine::kMaxScreenPixels, engine::ImageKind::Png);
}

}  // namespace

// Clears what interrupted downloads left under the temporary suffix. A running download writes to
// a file with that same suffix, so this must not run while one is in flight.
void removePartialImages(const engine::Files& files) {
    engine::removeImageIntermediates(files, kCacheFolder, kPartSuffix);
}

// Splits the creative answer into the parts the load chain keeps. A refused answer comes back
// without ok set, and carries the server's info only if the body was JSON at all. Whether the
// creative has a usable template name and asset list is left to templateStep() and imageStep().
CreativeAnswer readCreativeAnswer(std::string_view body) {
    CreativeAnswer read;
    auto answer = engine::decodeJson(body);
    if (!answer || !answer->is_object() || !engine::truthy(engine::getField(*answer, "success"))) {
        if (answer) read.details = engine::getField(*answer, "info");
        return read;
    }
    read.ok = true;
    // The answer's "assets" is the whole creative, which has an "assets" field of its own holding
    // the images; imageStep() reads that inner one. The request id sits beside the creative, the
    // sku inside it.
    read.creative = engine::getField(*answer, "assets");
    read.request_id = engine::toText(engine::getField(*answer, "request_id"));
    read.sku = engine::toText(engine::getField(read.creative, "sku"));
    return read;
}

// The presence of layout is the verdict: it is set only when the template parses, the server
// reports success and the creative can have a close control. Details and the raw template are
// filled in even on refusal, so the caller can report why.
TemplateAnswer readTemplateAnswer(std::string_view body, const Value& creative) {
    TemplateAnswer read;
    auto answer = engine::decodeJson(body);
    if (!answer) return read;
    read.details = engine::getField(*answer, "info");
    read.layoutTemplate = engine::getField(*answer, "template");
    // A template of the wrong shape never replaces the cached one: without a close it could trap the child.
    auto layout = read.layoutTemplate.is_object() ? readTemplate(read.layoutTemplate) : std::nullopt;
    if (layout && engine::truthy(engine::getField(*answer, "success")) && hasUsableClose(*layout, creative))
        read.layout = std::move(layout);
    return read;
}

bool referrerRecorded(std::string_view body) {
    auto answer = engine::decodeJson(body);
    return answer && engine::truthy(engine::getField(*answer, "success"));
}

std::string withImageSuffix(std::string text, const std::string& suffix) {
    if (suffix.empty()) return text;
    for (size_t at = text.find(".png"); at != std::string::npos;
         at = text.find(".png", at + suffix.size() + 4))
        text.insert(at, suffix);
    return text;
}

// --- the interstitial

HouseInterstitial::HouseInterstitial(LibAdsTamiro& module, std::string id)
    : app_id(std::move(id)),
      request_url([&] {
          // Goes through the constructor's argument, not module_ or app_, which are listed after
          // this member. Members initialise in declaration order, so app_id must be declared
          // before request_url to be filled in here.
          App& a = module.app();
          const auto& profile = a.rt.system().profile();
          std::vector<std::pair<std::string, std::string>> query = {
              {"o", engine::getString(a.tamiro_settings, "orientation", "portrait")},
              {"s", engine::toText(a.setting("targetPlatform"))},
              {"aaid", module.aaid()},
              {"w", engine::numberToText(module.viewWidth())},
              {"h", engine::numberToText(module.viewHeight())},
              {"a", app_id},
              {"q", module.suffix()},
              {"app_version", engine::toText(a.setting("app_version"))},
              {"app_version_string", a.platformVersionText()},
              {"build", a.engineBuildText()},
          };
          if (profile.isAndroid()) query.emplace_back("api", std::to_string(profile.androidApiLevel));
          // The address already holds a "?" and a query, so the template and statistics requests
          // extend it with "&".
          return module.requestUrl() + "?" + engine::buildQuery(query);
      }()),
      module_(module),
      app_(module.app()) {}

HouseInterstitial::~HouseInterstitial() {
    // The load chain's response handlers capture this object, so the request in flight has to be
    // cancelled before the object goes.
    destroy();
}

void HouseInterstitial::debug(const std::string& message) const {
    module_.debug(message);
}

// Sends one status to the bus, then to the ad server. Extra fields can add to the event but not
// replace the five fixed ones: an extra "status" is dropped, while "info" or "url" goes through.
void HouseInterstitial::notify(const std::string& status, const Value& extra) {
    Value event = {{"name", kEventName},
                   {"type", "interstitial"},
                   {"provider", "tamiro"},
                   {"status", status},
                   {"request_id", request_id}};
    if (extra.is_object())
        for (const auto& [key, value] : extra.items())
            if (!event.contains(key)) event[key] = value;
    app_.rt.events().dispatch(kEventName, std::move(event));
    notify_ad_server(status);
}

void HouseInterstitial::notify_ad_server(const std::string& status) {
    // Only these statuses are counted by the server; noads, closed and display_error stay on the
    // device.
    if (status != "loaded" && status != "displayed" && status != "clicked" && status != "installed") return;
    std::vector<std::pair<std::string, std::string>> query = {{"cn", status}, {"rid", request_id}};
    if (status == "clicked" && !sku.empty()) query.emplace_back("asku", module_.clickAsku(sku));
    const std::string url = request_url + "&" + engine::buildQuery(query);
    engine::HttpOptions options{.scope = module_.scope()};
    // The callback holds the module, not this interstitial, because the answer may arrive after
    // the interstitial is gone. The request belongs to the module's scope and its result is only
    // logged, so a failed report is not repeated.
    LibAdsTamiro* module = &module_;
    app_.rt.http().request(
        url, "GET",
        [module](const engine::HttpResponse& response) {
            if (response.isError)
                module->debug("on_stats_request error: " + response.errorText);
            else
                module->debug("on_stats_request result: " + response.body +
                              " (code: " + std::to_string(response.status) + ")");
        },
        std::move(options));
}

void HouseInterstitial::cancel_request() {
    // Zero means nothing is in flight. The handle is cleared as it is handed over, so a second
    // call does nothing.
    if (download_request) app_.rt.http().cancel(std::exchange(download_request, 0));
}

void HouseInterstitial::destroy() {
    // The request goes first, since its handler could otherwise carry the chain on with a queue
    // and view that are being taken down.
    cancel_request();
    download_queue.clear();
    dropView();
}

void HouseInterstitial::noads(const std::string& info, const Value& extra) {
    Value fields = extra.is_object() ? extra : Value::object();
    // Written after the copy, so this text wins over an "info" in extra. That is why callers pass
    // the server's own explanation as "details".
    fields["info"] = info;
    notify("noads", fields);
}

// True means only that a request was started; the outcome arrives later as a "loaded" or "noads"
// event. A load still running is dropped first, so two chains never share the queue and the
// request handle.
bool HouseInterstitial::load_creative(const Value& options) {
    if (app_id.empty()) {
        noads("Error: missing app_id");
        return false;
    }
    cancel_request();
    download_queue.clear();
    _is_ready = false;
    // Cleared before the request, so a failure of this load is not reported under the previous
    // creative's id.
    request_id.clear();
    sku.clear();
    // A copy, so url_params affects this request alone and not the later template and statistics
    // ones. As the base already ends in a query, url_params has to bring its own leading "&".
    std::string url = request_url;
    // The hook's own extra query comes from the maker's ad settings and goes on unchanged.
    if (const Value& params = engine::getField(options, "url_params"); params.is_string())
        url += params.get<std::string>();
    debug("get creative url: " + url);
    engine::HttpOptions http{.scope = module_.scope()};
    download_request = app_.rt.http().request(
        url, "GET", [this](const engine::HttpResponse& response) { on_creative_request(response); },
        std::move(http));
    return true;
}

void HouseInterstitial::on_creative_request(const engine::HttpResponse& response) {
    // Reset before anything else, because the next step stores its own request handle here.
    download_request = 0;
    if (response.isError) {
        debug("on_creative_request error: " + response.errorText);
        noads(response.errorText);
        return;
    }
    if (!accepted(response.status)) {
        noads("creative status: " + std::to_string(response.status), {{"url", request_url}});
        return;
    }
    CreativeAnswer answer = readCreativeAnswer(response.body);
    if (!answer.ok) {
        noads("Creative request failed", {{"details", answer.details}});
        return;
    }
    // The following steps and the later show read these members, so they are filled before the
    // chain goes on.
    creative_data = std::move(answer.creative);
    request_id = std::move(answer.request_id);
    sku = std::move(answer.sku);
    templateStep();
}

// Decides between the cached template and a fresh one. A missing file, an unreadable one or an
// outdated one all lead to a download; otherwise the chain goes straight to the images.
void HouseInterstitial::templateStep() {
    const Value& nameField = engine::getField(creative_data, "template");
    const std::string name = nameField.is_string() ? nameField.get<std::string>() : "";
    if (!isTemplateName(name)) {
        noads("Error: template failed");
        return;
    }
    engine::Files& files = app_.rt.files();
    const std::string file = cachePath(name);
    bool download = true;
    if (!files.exists(file)) {
        debug("download template: no local file");
    } else if (auto stored = loadTable(files, file); !stored) {
        debug("download template: bad local file");
    } else {
        auto have = engine::toNumber(engine::getField(*stored, "version"));
        auto want = engine::toNumber(engine::getField(creative_data, "tpl_version"));
        // With version 3 stored, a wanted 3 keeps the file and a wanted 4 downloads. A stored 5
        // with a wanted 4 is also kept, since only a higher number counts as newer. If either
        // version is missing or not numeric they can't be compared, so the template is fetched.
        if (!have || !want || *want > *have) {
            debug("download template: bad local file version");
        } else {
            debug("download template: no need all ok");
            debug("template exists: " + name);
            download = false;
        }
    }
    if (!download) {
        imageStep();
        return;
    }
    const std::string url = request_url + "&" + engine::buildQuery({{"tpl", name}});
    engine::HttpOptions http{.scope = module_.scope()};
    download_request = app_.rt.http().request(
        url, "GET",
        [this, name, url](const engine::HttpResponse& response) { on_template_request(name, url, response); },
        std::move(http));
}

void HouseInterstitial::on_template_request(const std::string& name, const std::string& url,
                                            const engine::HttpResponse& response) {
    download_request = 0;
    if (response.isError) {
        noads(response.errorText);
        return;
    }
    if (!accepted(response.status)) {
        noads("template status: " + std::to_string(response.status), {{"url", url}});
        return;
    }
    TemplateAnswer answer = readTemplateAnswer(response.body, creative_data);
    // The save runs only when the layout was accepted. What is stored is the server's raw template
    // rather than the parsed layout, because buildView() reads the file again.
    if (!answer.layout || !saveTable(app_.rt.files(), answer.layoutTemplate, cachePath(name))) {
        noads("Error: layout template failed", {{"details", answer.details}});
        return;
    }
    debug("downloaded: " + url);
    imageStep();
}

// Queues the images that the cache does not already hold, matched by file name. The whole list is
// gone through before the first download starts, so one unusable entry refuses the creative
// without fetching any. With everything cached, the queue is empty and downloadNext() goes
// straight to the trial build.
void HouseInterstitial::imageStep() {
    if (!creative_data.is_object()) {
        noads("Error: missing creative data");
        return;
    }
    const Value& assets = engine::getField(creative_data, "assets");
    if (!assets.is_object()) {
        noads("Error: missing assets data");
        return;
    }
    engine::Files& files = app_.rt.files();
    const std::string& suffix = module_.suffix();
    download_queue.clear();
    for (const auto& [key, value] : assets.items()) {
        // The suffix is applied before the file name is taken, so each image size is cached under
        // its own name.
        const std::string url = value.is_string() ? withImageSuffix(value.get<std::string>(), suffix) : "";
        auto name = assetFileName(url);
        if (!name) {
            download_queue.clear();
            noads("Error: bad asset data" + engine::toText(value));
            return;
        }
        if (files.exists(cachePath(*name))) {
            // One kept by an earlier version without the checks is fetched again.
            const auto kept = files.pathForFile(cachePath(*name));
            if (kept && !keptImageRefusal(*kept)) {
                debug("asset exists: " + *name);
                continue;
            }
            files.remove(cachePath(*name));
        }
        download_queue.push_back({*name, url});
    }
    downloadNext();
}

// Takes one image per call; on_image_download() calls back here on success. For two missing images
// it runs three times: twice to download and once, on the empty queue, to test the creative and
// report it loaded.
void HouseInterstitial::downloadNext() {
    if (download_queue.empty()) {
        // A creative that would trap the child is no ad: it is built once, off the record, to see that a
        // touch can close it.
        std::string error;
        if (auto trial = buildView(error)) {
            // The trial only answers whether the creative can be shown and closed; show_creative()
            // builds the real view from the same data.
            trial->destroy();
        } else {
            noads("Error: " + error);
            return;
        }
        // Set before the event, so a listener that shows the ad from inside "loaded" finds it
        // ready.
        _is_ready = true;
        notify("loaded");
        return;
    }
    const Download next = download_queue.front();
    // Taken off the queue before the request starts, so the handler gets its own copy of the
    // entry.
    download_queue.erase(download_queue.begin());
    // Asset addresses are used as text without a scheme, which is added here.
    const std::string url = app_.serviceScheme() + next.url;
    engine::HttpOptions http{.scope = module_.scope()};
    // The body goes to the temporary name, so an interrupted download never looks like a cached
    // image to imageStep().
    download_request = app_.rt.http().download(
        url, "GET",
        [this, next, url](const engine::HttpResponse& response) { on_image_download(next, url, response); },
        std::move(http), cachePath(next.filename + kPartSuffix));
}

void HouseInterstitial::on_image_download(const Download& download, const std::string& url,
                                          const engine::HttpResponse& response) {
    download_request = 0;
    engine::Files& files = app_.rt.files();
    const std::string part = cachePath(download.filename + kPartSuffix);
    // Only a whole PNG takes the image's name: anything else would count as cached for good.
    auto fail = [&](const std::string& info, const Value& extra = Value::object()) {
        // Every failure ends the whole load: the partial file is removed and the other images are
        // forgotten, so exactly one "noads" comes from it.
        files.remove(part);
        download_queue.clear();
        noads(info, extra);
    };
    if (response.isError) return fail(response.errorText);
    if (!accepted(response.status))
        return fail("asset status: " + std::to_string(response.status), {{"url", url}});
    if (engine::mediaTypeOf(response.headers) != "image/png")
        return fail("asset content_type error: " + response.headers.find("Content-Type").value_or(""),
                    {{"url", url}});
    auto from = files.pathForFile(part), to = files.pathForFile(cachePath(download.filename));
    if (!from || !to || !files.exists(part))
        return fail("asset save error: " + download.filename, {{"url", url}});
    // Checked before it takes the name: a kept image is never fetched again, and a huge one would be
    // decoded whole on every show.
    if (auto refusal = keptImageRefusal(*from)) return fail("asset image error: " + *refusal, {{"url", url}});
    std::error_code error;
    // The error_code form reports a failure instead of throwing. The target is looked up again
    // afterwards, so the chain goes on only with the image present under its final name.
    std::filesystem::rename(*from, *to, error);
    if (error || !files.exists(cachePath(download.filename)))
        return fail("asset save error: " + download.filename, {{"url", url}});
    debug("downloaded: " + url);
    downloadNext();
}

// Takes down whatever is on screen without reporting a close. Each part is tested first, so it can
// be called with nothing shown, as load failures and the destructor may do.
void HouseInterstitial::dropView() {
    if (view) {
        auto old = std::exchange(view, nullptr);
        // Detached before destroy(), so this teardown cannot come back as a close or a click.
        old->on_close = nullptr;
        old->destroy();
    }
    if (bg_overlay) std::exchange(bg_overlay, nullptr)->removeSelf();
    // Remembers that this interstitial opened the key block, so each open is matched by exactly
    // one close whether the view is dropped here or closed by the user.
    if (blocking_) {
        blocking_ = false;
        app_.KEY_EVENT_BLOCKED.close();
    }
}

engine::Bounds HouseInterstitial::visibleScreen() const {
    const engine::ScreenMetrics& screen = app_.rt.display().screen();
    // The origin is zero or negative where the screen extends past the content area. With an
    // origin of -40 and a content width of 320, the horizontal range runs from -40 to 320 + 40 =
    // 360.
    return engine::Bounds::box(screen.screenOriginX(), screen.screenOriginY(),
                               screen.contentWidth() - screen.screenOriginX(),
                               screen.contentHeight() - screen.screenOriginY());
}

// Builds a view from the creative and the cached template, for both the trial and the real show.
// On null, error says why; otherwise the caller has the view and must destroy() it. Reading the
// template from disk means a file lost since the load turns up here as an error.
std::shared_ptr<CreativeView> HouseInterstitial::buildView(std::string& error) const {
    const Value& nameField = engine::getField(creative_data, "template");
    const std::string name = nameField.is_string() ? nameField.get<std::string>() : "";
    std::optional<Value> layoutTemplate;
    if (isTemplateName(name)) layoutTemplate = loadTable(app_.rt.files(), cachePath(name));
    if (!creative_data.is_object() || !layoutTemplate) {
        error = "Creative data error";
        return nullptr;
    }
    auto built =
        new_creative_view(app_, creative_data, *layoutTemplate, module_.viewWidth(), module_.viewHeight());
    if (!built) {
        error = "Creative creation error";
        return nullptr;
    }
    const engine::ScreenMetrics& screen = app_.rt.display().screen();
    // Centred before the close test, which compares against the visible screen and would judge the
    // wrong place otherwise.
    built->group().x = screen.contentWidth() / 2;
    built->group().y = screen.contentHeight() / 2;
    if (!built->closableByTouch(visibleScreen())) {
        built->destroy();
        error = "Creative cannot be closed";
        return nullptr;
    }
    return built;
}

void HouseInterstitial::show_creative() {
    if (!_is_ready) {
        notify("display_error", {{"info", "Creative not ready"}});
        return;
    }
    // One load allows one show. The flag is cleared before building, so a failed show also needs a
    // new load.
    _is_ready = false;
    dropView();

    std::string error;
    view = buildView(error);
    if (!view) {
        notify("display_error", {{"info", error}});
        return;
    }
    // Opened only once a view exists, so a failed build leaves the keys alone.
    app_.KEY_EVENT_BLOCKED.open();
    blocking_ = true;
    view->on_close = [this](bool clicked) { on_view_closed(clicked); };
    engine::Display& display = app_.rt.display();
    const engine::ScreenMetrics& screen = display.screen();
    const engine::Bounds visible = visibleScreen();
    // Visible size around the content's centre covers the whole screen: for a range of -40 to 360,
    // the width is 400 and the middle is 160, half of a content width of 320.
    auto backdrop = display.newRect(screen.contentWidth() / 2, screen.contentHeight() / 2, visible.width(),
                                    visible.height());
    backdrop->fill = engine::Color{0, 0, 0, 1};
    // Nothing under an open ad may react to a touch.
    app_.rt.touch().addListener(
        backdrop, [](engine::TouchEvent&) { return true; }, view->scope());
    bg_overlay = backdrop;
    // The backdrop was created after the view, so the view has to be raised or it would lie
    // underneath.
    view->group().toFront();
    notify("displayed");
    // The creative is spent once displayed; the next load brings its own.
    creative_data = Value();
}

void HouseInterstitial::on_view_closed(bool clicked) {
    // Forgotten before the reports: the manager may start the next load or show from inside them.
    view = nullptr;
    if (bg_overlay) std::exchange(bg_overlay, nullptr)->removeSelf();
    if (blocking_) {
        blocking_ = false;
        app_.KEY_EVENT_BLOCKED.close();
    }
    debug(std::string("close creative view ") + (clicked ? "true" : "false"));
    // A click sends "clicked" and then "closed"; a plain close sends "closed" alone.
    if (clicked) notify("clicked");
    notify("closed");
}

// --- the adapter

LibAdsTamiro::LibAdsTamiro(App& app, LibAdsUtils& utils, std::string cipherIv)
    : app_(app), utils_(utils), cipherIv_(std::move(cipherIv)), scope_(app.rt.scopes()) {
    adRequestUrl_ = app.serviceScheme() + app.config.houseAdsHost + kRequestPath;
    // An empty id is no id: the cipher is never keyed with nothing.
    adid_ = utils.ADID && !utils.ADID->empty() ? *utils.ADID : kZeroAdid;
    // The id is both part of the text and the key, so adid_ must be settled before these two
    // lines. A cipher failure leaves an empty text and the requests still go out with it.
    aaid_ = encipherForServer(adid_, adid_, cipherIv_).value_or("");
    asku_ = encipherForServer(adid_ + engine::toText(app.setting("sku")), adid_, cipherIv_).value_or("");
    // Without the utils module the suffix is empty, and withImageSuffix() then leaves the asset
    // addresses unchanged.
    suffix_ = app.utils ? app.utils->getSuffix().suffix : "";
    const engine::ScreenMetrics& screen = app.rt.display().screen();
    // Subtracting a negative origin twice adds the overhang on both sides: a content width of 320
    // with an origin of -40 gives 400.
    viewWidth_ = screen.contentWidth() - 2 * screen.screenOriginX();
    viewHeight_ = screen.contentHeight() - 2 * screen.screenOriginY();
    const engine::SafeArea& unsafe = screen.safeArea();
    // Safe-area insets come off the long side only: height in portrait, width in landscape. A
    // missing or unknown orientation counts as portrait. A height of 560 with insets of 40 and 20
    // leaves 500.
    if (engine::getString(app.tamiro_settings, "orientation") != "landscape")
        viewHeight_ -= unsafe.top + unsafe.bottom;
    else
        viewWidth_ -= unsafe.left + unsafe.right;
}

LibAdsTamiro::~LibAdsTamiro() {
    // Closed first, because the requests and the bus listener tied to this scope call back into
    // the adapter. The interstitial goes next, while the members its teardown uses still exist.
    scope_.close();
    interstitial_.reset();
}

bool LibAdsTamiro::has(AdapterOp op) const {
    return op == AdapterOp::Init || op == AdapterOp::LoadInterstitial || op == AdapterOp::ShowInterstitial ||
           op == AdapterOp::OnSystemEvent;
}

void LibAdsTamiro::debug(const std::string& message) const {
    app_.debugLine(kTag, message);
}

void LibAdsTamiro::log(const std::string& action) const {
    utils_.log({{"category", "ads_tamiro"}, {"action", action}});
}

std::string LibAdsTamiro::clickAsku(const std::string& sku) const {
    // Same recipe as asku_, but with the advertised creative's sku in place of this app's own.
    return encipherForServer(adid_ + sku, adid_, cipherIv_).value_or("");
}

// Prepares the cache folder and the event listener, once. Every path ends in the "initialize"
// event: a repeated call reports success again without a second listener, and a failed one leaves
// the adapter uninitialized, so it can be tried again.
void LibAdsTamiro::init(const Value& init_params) {
    std::string info;
    if (initialized) {
        info = "Already inititalized";
    } else {
        log("init");
        engine::Files& files = app_.rt.files();
        std::error_code error;
        if (!std::filesystem::is_directory(files.root(engine::BaseDir::Documents), error)) {
            // Without a documents folder nothing can be cached: every load would fail on its files.
            info = "Documents directory error";
        } else {
            auto folder = files.pathForFile(kCacheFolder);
            if (folder && std::filesystem::is_directory(*folder, error)) {
                debug("cache directory ok");
            } else {
                debug("creating cache directory");
                files.makeDirectory(kCacheFolder);
            }
            // Looked up again whichever branch ran, so success rests on the folder being there and
            // not on what makeDirectory() reported.
            if (folder && std::filesystem::is_directory(*folder, error)) {
                if (app_.debug()) {
                    debug("ADID: " + adid_);
                    debug("AAID: " + aaid_);
                    debug("AAID decrypted: " + decipherFromServer(aaid_, adid_, cipherIv_).value_or(""));
                    debug("ASKU: " + asku_);
                    debug("PID: " + engine::toText(engine::getField(init_params, "pid")));
                }
                initialized = true;
                app_.rt.events().removeEventListener(listener_);
                // Added before the adapter reports itself initialized, so the listener is in place
                // before any load can send an event.
                listener_ = app_.rt.events().addEventListener(
                    kEventName, [this](const Value& event) { return on_adsRequest(event); }, scope_.handle());
                check_referrer();
            } else {
                info = "Cache directory error";
            }
        }
    }
    Value event = {{"action", "initialize"},
                   {"provider", "tamiro"},
                   {"success", initialized},
                   {"ADID", adid_},
                   {"AAID", aaid_},
                   {"AppId", engine::toText(engine::getField(init_params, "pid"))},
                   {"info", info}};
    app_.rt.events().dispatch("lib_ads_event", std::move(event));
}

// Before init this answers with a failed preload event, and with an ad already loaded it answers
// with success and sends no request. A hook without a pid is ignored, with no event.
void LibAdsTamiro::load_interstitial(const Value& hook) {
    if (!initialized) {
        AdapterEvent e{"interstitial_event", "tamiro", "preload", false, "not initialized", {}, {}};
        dispatchAdapterEvent(app_.rt.events(), e);
        return;
    }
    const Value& pid = engine::getField(hook, "pid");
    if (pid.is_null()) return;
    log("interstitial_load");
    // Made on the first load and reused after that, so its app id and base address are those of
    // the first pid. Later hooks contribute only their url_params.
    if (!interstitial_) interstitial_ = std::make_unique<HouseInterstitial>(*this, engine::toText(pid));
    if (interstitial_->is_ready()) {
        AdapterEvent e{"interstitial_event", "tamiro", "preload", true, "already loaded", {}, {}};
        dispatchAdapterEvent(app_.rt.events(), e);
        return;
    }
    interstitial_->load_creative(hook);
}

void LibAdsTamiro::show_interstitial(const Value&) {
    // Nothing is reported when no ad is ready, and the show is not logged.
    if (!interstitial_ || !interstitial_->is_ready()) return;
    log("interstitial_show");
    interstitial_->show_creative();
}

void LibAdsTamiro::onSystemEvent(const Value& event) {
    debug(engine::getString(event, "type"));
}

// More than a query: each call also dispatches an "is_loaded" event with the same answer.
bool LibAdsTamiro::is_interstitial_loaded() {
    const bool loaded = interstitial_ && interstitial_->is_ready();
    AdapterEvent e{"interstitial_event", "tamiro", "is_loaded", loaded, std::nullopt, {}, {}};
    dispatchAdapterEvent(app_.rt.events(), e);
    return loaded;
}

// Translates the interstitial's statuses into the manager's adapter events. "loaded" and "noads"
// both become the action "preload", with success true or false; the three display statuses keep
// their names. For example, "noads" with info "creative status: 404" becomes a failed preload
// carrying that text.
bool LibAdsTamiro::on_adsRequest(const Value& event) {
    if (app_.debug() && app_.utils) app_.utils->print_r(event, "TAMIRO ADS EVENT:");
    if (engine::getString(event, "name") != kEventName || engine::getString(event, "provider") != "tamiro" ||
        engine::getString(event, "type") != "interstitial")
        return false;
    const std::string status = engine::getString(event, "status");
    AdapterEvent e;
    e.name = "interstitial_event";
    e.provider = "tamiro";
    e.plugin_event = event;
    std::string analytics;
    if (status == "loaded") {
        e.action = "preload";
        e.success = true;
        analytics = "interstitial_loaded";
    } else if (status == "noads") {
        e.action = "preload";
        e.success = false;
        e.info = engine::toText(engine::getField(event, "info"));
        analytics = "interstitial_noads";
    } else if (status == "displayed" || status == "clicked" || status == "closed") {
        e.action = status;
        analytics = "interstitial_" + status;
    } else {
        // Any other status, such as "display_error", is neither logged nor passed on as an adapter
        // event.
        return false;
    }
    log(analytics);
    dispatchAdapterEvent(app_.rt.events(), e);
    return false;
}

// Asks the server to record the referrer until it has once confirmed it. The stored flag then
// stops later runs from asking.
void LibAdsTamiro::check_referrer() {
    debug("check referrer");
    if (auto stored = loadTable(app_.rt.files(), kReferrerFile);
        stored && engine::truthy(engine::getField(*stored, "checked"))) {
        debug("referrer already checked");
        return;
    }
    const std::string url = adRequestUrl_ + "?ref=ref&" + engine::buildQuery({{"asku", asku_}});
    debug(url);
    engine::HttpOptions options{.scope = scope_.handle()};
    app_.rt.http().request(
        url, "GET", [this](const engine::HttpResponse& response) { on_referrer_request(response); },
        std::move(options));
}

void LibAdsTamiro::on_referrer_request(const engine::HttpResponse& response) {
    if (response.isError) {
        debug("on_referrer_request error: " + response.errorText);
        return;
    }
    if (!accepted(response.status)) {
        debug("on_referrer_request status error: " + std::to_string(response.status));
        return;
    }
    if (!referrerRecorded(response.body)) {
        debug("on_referrer_request data error: " + response.body);
        return;
    }
    // Written only after a confirmed answer. Each failure above returns without it, so a later
    // init sends the request again.
    saveTable(app_.rt.files(), {{"checked", true}}, kReferrerFile);
}

}  // namespace house

std::shared_ptr<AdProvider> makeHouseAdapter(App& app, LibAdsUtils& utils) {
    // The cipher's starting value comes from the config file in the app's resources and is fixed
    // for the adapter's lifetime, as the ids are enciphered in its constructor.
    const AdsConfig config =
        AdsConfig::fromFile(app.rt.files().root(engine::BaseDir::Resource) / kAdsConfigFile);
    return std::make_shared<house::LibAdsTamiro>(app, utils, config.houseAdCipherIv);
}

}  // namespace wendlow
