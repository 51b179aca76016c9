/*
 * Builds a switch from two faces that share one origin and shows the one that matches the state.
 * Each face is an image or a text, chosen by which parameters are given, and a text face adds a
 * separate touch area. Touches and setState() both change the state first, then the faces, then
 * call back, so the callback sees a toggle that is already up to date.
 */
#include "ui/toggle.h"

#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/files/files.h"
#include "engine/input/touch.h"

namespace wendlow::toggle {

namespace {

// Compares text, so the string "false" switches off as well, while text such as "0" or "no" counts
// as on.
bool readsFalse(const engine::Value& value) {
    return engine::toText(value) == "false";
}

// The pixel size in a PNG's header, which is the image's size in content units; 0 x 0 when unreadable.
std::pair<double, double> naturalSize(App& app, const std::string& file) {
    std::optional<std::string> data = app.rt.files().read(file, engine::BaseDir::Resource);
    // The width and height fill bytes 16 to 23, so 24 bytes are the least that can be read.
    if (!data || data->size() < 24 || data->compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        double v = 0;
        // Big-endian: the bytes 0, 0, 1, 44 give 1 * 256 + 44 = 300. Without the cast, a byte
        // above 127 would count as negative where char is signed.
        for (size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>((*data)[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Holds references into the params, so it must not outlive the call it is built for. The colour is
// a copy because value_or yields a temporary.
struct FaceSpec {
    const std::string& image;
    const std::optional<double>& width;
    const std::optional<double>& height;
    const std::optional<std::string>& text;
    engine::Color colour;
};

std::shared_ptr<engine::DisplayObject> makeFace(App& app, const ToggleParams& p, const FaceSpec& face,
                                                engine::Group* parent, bool& isText) {
    auto& display = app.rt.display();
    isText = false;
    // A full size wins over a text; with only one of the two sizes given, the face falls through
    // to its text, then to the image's own size.
    if (face.width && face.height) return display.newImageRect(face.image, *face.width, *face.height, parent);
    if (face.text) {
        isText = true;
        auto text = display.newText(*face.text, 0, 0, p.font, p.textSize, parent);
        text->fill = face.colour;
        return text;
    }
    auto [w, h] = naturalSize(app, face.image);
    return display.newImageRect(face.image, w, h, parent);
}

}  // namespace

Toggle::Toggle(ToggleParams params)
    : state(!readsFalse(params.state)), callback_(std::move(params.callback)) {}

void Toggle::showFaces() {
    if (on_) on_->isVisible = state;
    if (off_) off_->isVisible = !state;
}

void Toggle::fireCallback() {
    if (!callback_) return;
    // Needs a toggle owned by a shared_ptr, as new_ makes it.
    auto keep = shared_from_this();  // the callback may remove the toggle
    auto callback = callback_;
    callback(*this);
}

// The old state is not compared, so with fire set the callback runs even when the value changes
// nothing.
void Toggle::setState(const engine::Value& value, bool fire) {
    state = !readsFalse(value);
    showFaces();
    if (fire) fireCallback();
}

std::shared_ptr<Toggle> new_(App& app, const std::optional<ToggleParams>& params, engine::Group* parent) {
    if (!params) throw std::runtime_error("You must supply parameters to make a new Toggle");
    const ToggleParams& p = *params;
    auto toggle = std::make_shared<Toggle>(p);

    bool onIsText = false, offIsText = false;
    toggle->on_ =
        makeFace(app, p, {p.on, p.onWidth, p.onHeight, p.onText, p.textColorOn}, toggle.get(), onIsText);
    toggle->off_ =
        makeFace(app, p, {p.off, p.offWidth, p.offHeight, p.offText, p.textColorOff.value_or(p.textColorOn)},
                 toggle.get(), offIsText);
    // Zeroing the place after the reference point is set puts that point of both faces on the
    // toggle's origin, so they swap in place.
    for (const auto& face : {toggle->on_, toggle->off_}) {
        face->setReferencePoint(p.referencePoint);
        face->x = face->y = 0;
    }
    toggle->showFaces();

    // Text faces are hard to hit; an invisible, wider area takes their touches instead.
    engine::DisplayObject* taker = toggle.get();
    // One text face is enough: the area then covers both faces, whichever is showing.
    if (onIsText || offIsText) {
        auto& display = app.rt.display();
        toggle->hitArea_ = display.newGroup(toggle.get());
        for (const auto& face : {toggle->on_, toggle->off_}) {
            // A face of 100 x 20 gets a rectangle of 125 x 12.
            auto rect =
                display.newRect(0, 0, face->width() * 1.25, face->height() * 0.6, toggle->hitArea_.get());
            rect->setReferencePoint(p.referencePoint);
            rect->x = rect->y = 0;
            rect->isVisible = false;
            // Lets the rectangle take touches although it is not drawn.
            rect->isHitTestable = true;
        }
        toggle->hitArea_->y += toggle->hitArea_->height() / 5;
        taker = toggle->hitArea_.get();
    }
    // The listener lives on the toggle or on its own hit area, so the toggle outlives every call of it.
    Toggle* self = toggle.get();
    app.rt.touch().addListener(
        taker->shared_from_this(),
        [self](engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Began) {
                self->state = !self->state;
                self->showFaces();
                // Comes last because the callback may remove the toggle; nothing reads self
                // afterwards.
                self->fireCallback();
            }
            return true;
        },
        engine::kNoOwner);
    app.rt.display().place(toggle, parent);
    return toggle;
}

}  // namespace wendlow::toggle
