#pragma once
// A plugin host on the virtual clock, with the networks of the adapters' table and a recording listener on
// the bus.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/plugins/plugin_host.h"
#include "lib_ads/adapters/network_plugins.h"

namespace engine::testing {

struct PluginRig {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Scopes scopes;
    EventBus bus{guard, scopes};
    PluginHost host{clock, guard, log, bus, wendlow::adapters::simulatedAdNetworks()};
    // "EventName type/status" for every plugin event heard, in order.
    std::vector<std::string> heard;
    std::vector<Value> heardEvents;

    PluginRig() {
        log.setSink(nullptr);
        log.startCapture();
    }

    void listen(const std::string& eventName, const std::string& statusField = "status") {
        bus.addEventListener(
            eventName,
            [this, statusField](const Value& e) {
                record(getString(e, "name"), e, statusField);
                return false;
            },
            engine::kNoOwner);
    }
    PluginCallback listener(const std::string& label, const std::string& statusField = "phase") {
        return [this, label, statusField](const Value& e) { record(label, e, statusField); };
    }
    void record(const std::string& label, const Value& e, const std::string& statusField) {
        heard.push_back(label + " " + getString(e, "type") + "/" + getString(e, statusField));
        heardEvents.push_back(e);
    }

    void frame() {
        clock.beginFrame();
        host.update();
    }
    // Runs frames until at least ms have passed.
    void advance(double ms) {
        const double end = clock.nowMs() + ms;
        do {
            frame();
        } while (clock.nowMs() < end);
    }
};

struct PluginFixture : ::testing::Test, PluginRig {};

}  // namespace engine::testing
