#pragma once
// A test adapter for the contract's operations that no simulated network offers (panels) and for
// watching what the manager asks: it records every call with the hook's provider key, has exactly the
// operations it is given, and answers as the test scripts it.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event_bus.h"
#include "lib_ads/ad_provider.h"

namespace wendlow::testing {

class RecordingAdapter : public AdProvider {
  public:
    RecordingAdapter(std::string provider, engine::EventBus& events, std::set<AdapterOp> ops)
        : provider_(std::move(provider)), events_(events), ops_(std::move(ops)) {}

    const std::string& provider() const override { return provider_; }
    bool has(AdapterOp op) const override { return ops_.contains(op); }

    void init(const engine::Value& params) override {
        calls.push_back("init");
        initParams.push_back(params);
        if (onInit) onInit();
    }
    void load_interstitial(const engine::Value& hook) override {
        answerLoad("load_interstitial", "interstitial_event", hook);
    }
    void load_panel(const engine::Value& hook) override { answerLoad("load_panel", "panel_event", hook); }
    void show_interstitial(const engine::Value&) override { calls.push_back("show_interstitial"); }
    void show_panel(const engine::Value&) override { calls.push_back("show_panel"); }
    void hide_panel(const engine::Value&) override { calls.push_back("hide_panel"); }
    void onSystemEvent(const engine::Value& e) override {
        calls.push_back("system:" + engine::getString(e, "type"));
    }

    // Sends an adapter event as this provider.
    void send(const std::string& name, const std::string& action,
              std::optional<bool> success = std::nullopt) {
        AdapterEvent e;
        e.name = name;
        e.provider = provider_;
        e.action = action;
        e.success = success;
        dispatchAdapterEvent(events_, e);
    }

    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    // A load is answered inside the call with this result, or not at all when unset.
    std::optional<bool> loadAnswer = true;
    std::function<void()> onInit;
    std::vector<std::string> calls;
    std::vector<engine::Value> initParams;

  private:
    void answerLoad(const char* call, const char* event, const engine::Value&) {
        calls.push_back(call);
        if (loadAnswer) send(event, "preload", *loadAnswer);
    }

    std::string provider_;
    engine::EventBus& events_;
    std::set<AdapterOp> ops_;
};

}  // namespace wendlow::testing
