#pragma once
// Remote switches: one request per launch to the maker's web server. A valid answer writes the settings
// rateDialog and more_tamiro_games and announces them with the runtime event "remote_config_event".

#include <memory>
#include <string>

#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/display/display_fwd.h"
#include "engine/net/http_response.h"

namespace wendlow {

struct App;

class RemoteConfig {
  public:
    explicit RemoteConfig(App& app);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    const std::string& app_id() const { return app_id_; }
    const std::string& mode() const { return mode_; }
    bool hasPendingRequest() const { return download_request_ != 0; }

    // The request URL; empty when the mode has no base URL.
    std::string get_url();
    // "local" only in a debug build; otherwise "remote".
    void set_mode(const std::string& mode);
    void get_config();
    void parse_config(const engine::Value& data);
    void notify(const std::string& status, const engine::Value& fields);
    void cancel_request();
    void destroy() { cancel_request(); }
    void onSystemEvent(const engine::Value& event);
    // What the config request's answer does (the request's own callback; the fuzz target calls it too).
    void onResponse(const engine::HttpResponse& response);

    // The developer panel: "Get config" and a mode switch. Nothing calls it in the game.
    std::shared_ptr<engine::Group> test(double x = 0, double y = 0);

  private:
    void debug(const std::string& message);

    App& app_;
    std::string app_id_;
    std::string mode_ = "remote";
    std::string scheme_;
    engine::HttpRequestId download_request_ = 0;
    engine::OwnerScope scope_;  // the request and the developer panel's buttons end with the module
};

}  // namespace wendlow
