#pragma once
// The house ad's full-screen view, laid out from its template (lib_ads/house/house_template.h) and the
// creative: images from "xpcache/", rectangles, the rating widget, and control items that move or restyle
// what earlier items made. Objects with a touch id take touches: "close" closes the view, "action" opens the
// advertised app's store page behind the parental gate and closes the view as clicked, "block" (and any
// other id) only swallows the touch. The back key closes the view once it has been open for 1000 ms; before
// that every key is taken and ignored.
//
// The view is a clipping container of the view size plus two units, built at the origin; the caller places
// it. Its timer and key listener belong to its scope, so nothing of a destroyed view runs.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_events.h"
#include "engine/core/signal.h"
#include "engine/core/value.h"
#include "lib_ads/house/house_template.h"
#include "ui/lib_object.h"

namespace wendlow::house {

class CreativeView : public Object {
  public:
    static constexpr double kBackKeyDelayMs = 1000;

    CreativeView(App& app, double width, double height);

    std::string action_url;
    bool back_button_enabled = false;
    std::function<void(bool clicked)> on_close;  // set by the adapter

    double viewWidth() const { return width_; }
    double viewHeight() const { return height_; }

    // Runs on_close, then destroys the view.
    void close(bool clicked = false);
    // Re-arms (on) or ends (off) the back key's delay and the key listener.
    void start(bool on);

    // The smallest part of a close control, across in content units, that a child's finger can find.
    static constexpr double kMinCloseSize = 16;
    // Whether a touch can close the view: some point of `screen` (content coordinates) inside a close
    // control whose on-screen part is at least kMinCloseSize across reaches that control before any other
    // touch item. Without one the view would hold the child on a device without a back key.
    bool closableByTouch(const engine::Bounds& screen) const;

  private:
    friend std::shared_ptr<CreativeView> new_creative_view(App&, const engine::Value&, const engine::Value&,
                                                           double, double);
    void create(const Layout& layout, const engine::Value& creative);
    engine::ObjectPtr makeObject(const LayoutItem& item, engine::Group& parent,
                                 const engine::Value& creative);
    engine::ObjectPtr findControlled(const LayoutItem& item) const;
    void place(const LayoutItem& item, engine::DisplayObject& object, const std::vector<BlockRange>& blocks,
               bool inGroup, bool landscape) const;
    void fixCoords(engine::DisplayObject& object) const;
    void applyFillEffect(const LayoutItem& item, engine::DisplayObject& object) const;
    bool touch(const std::string& touchId, const engine::ObjectPtr& target, const engine::TouchEvent& event);
    bool key(std::string_view keyName, std::string_view phase);
    void openAction();

    double width_, height_;
    engine::KeySignal::Id keyListener_;
    std::vector<std::weak_ptr<engine::DisplayObject>> touchObjects_;  // every object given a touch id
};

// The view of a creative (its `assets` record) laid out by a stored template, at the origin on the stage;
// nothing when the template has no layout or the creative no assets.
std::shared_ptr<CreativeView> new_creative_view(App& app, const engine::Value& assets_data,
                                                const engine::Value& template_data, double width,
                                                double height);

// The file under "xpcache/" that an image asset's URL names: its last path segment, when that is a plain
// image file name (engine::isImageFileName).
std::optional<std::string> assetFileName(std::string_view url);

}  // namespace wendlow::house
