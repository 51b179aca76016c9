#pragma once
// Stands in for the maker's native utility plugin: a debug switch, an asynchronous request for the
// device's advertising id that a later read may find, and random UUIDs. Knobs say when the id turns
// up: after a number of reads or of updates since the request, or never.

#include <functional>
#include <optional>
#include <string>

namespace engine {

class NativeUtilsPlugin {
  public:
    struct AdvertisingIdScript {
        enum class When { AfterReads, AfterUpdates, Never };
        When when = When::AfterReads;
        int count = 1;  // the read (or update) at which the id is there, counted from the request
        std::string id = "5f0c2b7e-3a41-4d8e-9b6a-2c1d0e9f8a7b";
    };

    // The UUID source is the runtime's (random version-4 UUIDs); an empty text means none.
    explicit NativeUtilsPlugin(std::function<std::string()> uuidSource);

    void setDebugMode(bool on) { debugMode_ = on; }
    bool debugMode() const { return debugMode_; }

    void requestAdvertisingIdAsync();
    // The stored id, or nothing while there is none.
    std::optional<std::string> storedAdvertisingId();
    std::optional<std::string> randomUuid();

    void setAdvertisingIdScript(AdvertisingIdScript script) { script_ = std::move(script); }
    int requestCount() const { return requests_; }
    int readCount() const { return reads_; }

    void update();

  private:
    std::function<std::string()> uuidSource_;
    AdvertisingIdScript script_;
    bool debugMode_ = false;
    bool requested_ = false;
    bool available_ = false;
    int requests_ = 0;
    int reads_ = 0;    // reads since the request
    int updates_ = 0;  // updates since the request
};

}  // namespace engine
