#pragma once
// The developers' tools drawn over the scenes: a simulated banner, the memory and frame-rate strip, a
// memory log line, a coordinate grid and an invisible screenshot button. Positions are relative to the
// visible origin. Its frame and touch listeners belong to its scope and end with it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

struct App;

// What the screenshot button asks the front end to save as a JPEG.
enum class CaptureKind { Screen = 1, SceneView = 2, Stage = 3 };
struct CaptureRequest {
    CaptureKind kind = CaptureKind::Screen;
    std::shared_ptr<engine::DisplayObject> target;  // the scene's view or the stage; null for the screen
    std::filesystem::path file;
};
// Returns true when the picture was written. Only the front end can render, so it installs this.
using CaptureSaver = std::function<bool(const CaptureRequest&)>;

struct MemoryReading {
    double memoryMB = 0;   // the app's memory in use (kilobytes / 1000)
    double textureMB = 0;  // texture memory (bytes / 1000000)
};

class DebugTools : public std::enable_shared_from_this<DebugTools> {
  public:
    static constexpr const char* kBannerImage = "lib_ads/tamiro_banner-vertical.png";

    explicit DebugTools(App& app);
    ~DebugTools();
    DebugTools(const DebugTools&) = delete;
    DebugTools& operator=(const DebugTools&) = delete;

    // What start-up shows in a debug build: the simulated banner, then the memory strip.
    void startDebugOverlays();

    // Replaces a shown banner; shows one only when the settings simulateAds and showAds are both true.
    void simulateAds(engine::TouchListener listener = {});
    void removeSimulateAds();
    // Rebuilds the strip (or, with remove, takes it away and stops its per-frame update).
    void displayMemUsage(bool remove = false);
    // Measures, prints and returns "| MEM: ... - high: ... | TEX: ... - high: ... |" after the prefix.
    std::string memUsage(const std::string& prefix = "");
    // Runs memUsage on every frame, or stops doing so.
    void monitorMem(bool remove = false);
    // A coordinate grid that stays until the app ends.
    std::shared_ptr<engine::Group> grid(double step_x = 20, double step_y = 20);
    // An almost invisible strip across the top; touching it saves a picture (1 the screen, 2 the current
    // scene, 3 the whole stage) as "shots_android_<n>.jpg" in the documents folder.
    std::shared_ptr<engine::Rect> screenshotButton(int mode = 1);
    void setCaptureSaver(CaptureSaver saver) { captureSaver_ = std::move(saver); }

    // Measures and raises the highest figures seen.
    MemoryReading measure();

    std::shared_ptr<engine::ImageRect> ad;  // the simulated banner while shown

    struct MemoryStrip {
        std::shared_ptr<engine::Group> group;
        std::shared_ptr<engine::Text> memory, memoryHigh, texture, textureHigh;
    };
    MemoryStrip strip;  // group is null while no strip is shown

    // Highest figures since the app started; they only grow.
    double highMemoryMB = 0;
    double highTextureMB = 0;

  private:
    void updateStrip();
    void removeStrip();
    bool takeScreenshot(int mode);

    App& app_;
    engine::OwnerScope scope_;
    engine::Handle<engine::FrameSignal> stripListener_;
    engine::Handle<engine::FrameSignal> monitorListener_;
    CaptureSaver captureSaver_;
    int shotCounter_ = 1;
};

}  // namespace wendlow
