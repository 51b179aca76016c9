/*
 * Shows the runtime's open permission request or top alert as a panel of engine shapes and sends
 * the player's choice back. The runtime owns the requests and alerts: sync compares them with what
 * is shown and rebuilds the view when the source or the screen size differs. Touches and keys end
 * up in press or cancel, which answer the source and sync again, so the next waiting dialog
 * appears at once. Button numbers count from 1 throughout, with 1 as "Allow" for a permission.
 */
#include "desktop/modal_dialogs.h"

#include <algorithm>

namespace desktop {

namespace {

// Sizes in content units.
constexpr double kPanelWidth = 280, kMargin = 12, kPadding = 16, kGap = 8;
constexpr double kTitleSize = 17, kMessageSize = 14, kButtonTextSize = 15;
constexpr double kButtonHeight = 36, kButtonPadding = 12;

constexpr engine::Color kDim{0, 0, 0, 0.5};
constexpr engine::Color kPanel{1, 1, 1, 1};
constexpr engine::Color kPanelEdge{0.7, 0.7, 0.72, 1};
constexpr engine::Color kTitleColour{0.1, 0.1, 0.12, 1};
constexpr engine::Color kMessageColour{0.3, 0.3, 0.33, 1};
constexpr engine::Color kButton{0.9, 0.92, 0.96, 1};
constexpr engine::Color kButtonHeld{0.72, 0.8, 0.93, 1};
constexpr engine::Color kButtonLabel{0.0, 0.4, 0.85, 1};

std::shared_ptr<engine::Rect> box(engine::Group& parent, double x, double y, double w, double h,
                                  engine::Color fill) {
    auto r = std::make_shared<engine::Rect>(w, h);
    // With the anchor at zero, x and y mean the top-left corner, as the layout below assumes.
    r->anchorX = r->anchorY = 0;
    r->x = x;
    r->y = y;
    r->fill = fill;
    parent.insert(r);
    return r;
}

}  // namespace

ModalDialogs::ModalDialogs(engine::NativeAlerts& alerts, engine::PermissionRequests& permissions,
                           const engine::ScreenMetrics& screen, std::shared_ptr<engine::FontLibrary> fonts,
                           bool alertsCancellable)
    : alerts_(alerts),
      permissions_(permissions),
      screen_(screen),
      fonts_(std::move(fonts)),
      alertsCancellable_(alertsCancellable) {}

void ModalDialogs::sync() {
    std::optional<Shown> next;
    Source source;
    auto requests = permissions_.openRequests();
    // Permission requests go before alerts. An alert that is covered this way stays in the
    // runtime's list and is shown by a later sync, once no request is open.
    if (!requests.empty()) {
        const auto& open = requests.front();
        const engine::PermissionRequest& r = open.request;
        source.permission = open.handle;
        source.appPermission = r.appPermission;
        next = Shown{r.rationaleTitle.empty() ? "Permission" : r.rationaleTitle,
                     (r.rationaleText.empty() ? "" : r.rationaleText + "\n\n") + r.appPermission,
                     {"Allow", "Deny"},
                     true,
                     true};
    } else if (const engine::AlertInfo* alert = alerts_.topAlert()) {
        source.alert = alert->handle;
        next = Shown{alert->title, alert->message, alert->buttons, alertsCancellable_, false};
    }
    if (!next) {
        // Nothing is open any more, so the press is forgotten too and cannot carry over to the
        // next dialog.
        shown_.reset();
        source_ = {};
        pressed_.reset();
        return;
    }
    // Sync runs every frame, so an unchanged dialog must keep its view. The pixel size is part of
    // the check because the layout depends on the visible area.
    bool same = shown_ && source == source_ && builtForWidth_ == screen_.pixelWidth() &&
                builtForHeight_ == screen_.pixelHeight();
    if (same) return;
    // A press survives a rebuild for a new screen size but not a change of dialog, where the same
    // number would mean another button.
    if (!(source == source_)) pressed_.reset();
    shown_ = std::move(next);
    source_ = source;
    build();
}

// Measures all texts first, since the panel's height and its centred position depend on them, and
// then places everything from top to bottom. It needs shown_ to be set.
void ModalDialogs::build() {
    builtForWidth_ = screen_.pixelWidth();
    builtForHeight_ = screen_.pixelHeight();
    view_ = std::make_shared<engine::Group>();
    buttons_.clear();

    // The dim covers the whole visible area; the panel stands in its middle.
    const double left = screen_.actualOriginX(), top = screen_.actualOriginY();
    const double visibleW = screen_.actualContentWidth(), visibleH = screen_.actualContentHeight();
    box(*view_, left, top, visibleW, visibleH, kDim);

    // The panel is 280 wide where that fits: 320 visible units give 280, 200 give 176, and 100
    // give the minimum of 120, wider than the screen.
    const double panelW = std::max(120.0, std::min(kPanelWidth, visibleW - 2 * kMargin));
    const double innerW = panelW - 2 * kPadding;
    auto text = [&](const std::string& s, double size, engine::FontSpec font, double wrap,
                    engine::Color colour, engine::TextAlign align) {
        auto t = std::make_shared<engine::Text>(fonts_, s, std::move(font), size, wrap, align);
        t->fill = colour;
        return t;
    };
    auto title = text(shown_->title, kTitleSize, engine::FontSpec::bold(), innerW, kTitleColour,
                      engine::TextAlign::Center);
    auto message = text(shown_->message, kMessageSize, engine::FontSpec::system(), innerW, kMessageColour,
                        engine::TextAlign::Center);

    // Buttons side by side when their labels fit, else one under the other.
    std::vector<std::shared_ptr<engine::Text>> labels;
    double rowWidth = 0;
    for (const auto& b : shown_->buttons) {
        labels.push_back(
            text(b, kButtonTextSize, engine::FontSpec::bold(), 0, kButtonLabel, engine::TextAlign::Center));
        // Sums the buttons with their padding; the gaps between them are added in the test below.
        rowWidth += labels.back()->width() + 2 * kButtonPadding;
    }
    const size_t n = labels.size();
    // Labels 60 and 50 wide need 84 + 74 + 8 = 166, which fits the inner width of 248 in a full
    // panel. The test for n comes first because n - 1 would wrap around at zero.
    const bool row = n > 0 && rowWidth + kGap * static_cast<double>(n - 1) <= innerW;
    if (!row)
        for (size_t i = 0; i < n; ++i)
            labels[i] = text(shown_->buttons[i], kButtonTextSize, engine::FontSpec::bold(),
                             innerW - 2 * kButtonPadding, kButtonLabel, engine::TextAlign::Center);
    std::vector<double> heights;
    double tallest = 0, stacked = 0;
    for (const auto& l : labels) {
        // A label 17 high gets the minimum height of 36, while a wrapped one 40 high gets 52.
        heights.push_back(std::max(kButtonHeight, l->height() + 12));
        tallest = std::max(tallest, heights.back());
        // The gap is counted from the second button on, so three buttons of 36 stack to 124.
        stacked += heights.back() + (heights.size() > 1 ? kGap : 0);
    }
    const double buttonsH = row ? tallest : stacked;

    // An empty text counts as no height, so it is neither placed nor given a gap.
    const double titleH = shown_->title.empty() ? 0 : title->height();
    const double messageH = shown_->message.empty() ? 0 : message->height();
    // Has to add up the same gaps and paddings as the placing code below, or the content will not
    // fill the panel exactly.
    double panelH = kPadding + titleH + (titleH > 0 && messageH > 0 ? kGap : 0) + messageH +
                    (n ? kPadding : 0) + buttonsH + kPadding;
    const double cx = left + visibleW / 2, cy = top + visibleH / 2;
    const double px = cx - panelW / 2, py = cy - panelH / 2;
    auto panel = box(*view_, px, py, panelW, panelH, kPanel);
    panel->strokeWidth = 1;
    panel->strokeColor = kPanelEdge;

    double y = py + kPadding;
    // Puts a text at the current y and moves y down by its height, so the order of the calls is
    // the order on the panel.
    auto place = [&](const std::shared_ptr<engine::Text>& t, double h) {
        t->anchorX = 0;
        t->anchorY = 0;
        t->x = px + kPadding;
        t->y = y;
        view_->insert(t);
        y += h;
    };
    if (titleH > 0) place(title, titleH);
    if (titleH > 0 && messageH > 0) y += kGap;
    if (messageH > 0) place(message, messageH);
    if (n) y += kPadding;

    // In a row the buttons share the inner width in proportion to their labels.
    double x = px + kPadding;
    // In the example above 248 - 158 - 8 leaves 82, so each of the two buttons grows by 41, to 125
    // and 115. With the gap they fill the 248 exactly.
    const double spare = row ? innerW - rowWidth - kGap * static_cast<double>(n - 1) : 0;
    for (size_t i = 0; i < n; ++i) {
        double w = row ? labels[i]->width() + 2 * kButtonPadding + spare / static_cast<double>(n) : innerW;
        double h = row ? buttonsH : heights[i];
        auto button = box(*view_, x, y, w, h, kButton);
        button->name = "dialog_button_" + std::to_string(i + 1);
        buttons_.push_back(button);
        // Only x and y are set, as the label's centre; the button's own x and y are its corner.
        labels[i]->x = x + w / 2;
        labels[i]->y = y + h / 2;
        view_->insert(labels[i]);
        if (row)
            x += w + kGap;
        else
            y += h + kGap;
    }
    // The new rectangles start in the normal colour, so a button still held during a resize has to
    // be marked again.
    highlight(pressed_);
}

// Returns nothing for a number out of range or when no dialog is shown, which also tells the
// play-through that there is no first button.
std::optional<engine::Bounds> ModalDialogs::buttonBox(int n) const {
    if (!shown_ || n < 1 || static_cast<size_t>(n) > buttons_.size()) return std::nullopt;
    return buttons_[static_cast<size_t>(n - 1)]->contentBounds();
}

std::optional<int> ModalDialogs::buttonAt(double x, double y) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        engine::Bounds b = buttons_[i]->contentBounds();
        // The left and top edges belong to the button, the right and bottom ones do not.
        if (x >= b.xMin && x < b.xMax && y >= b.yMin && y < b.yMax) return static_cast<int>(i + 1);
    }
    return std::nullopt;
}

void ModalDialogs::highlight(std::optional<int> n) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->fill = n && static_cast<size_t>(*n) == i + 1 ? kButtonHeld : kButton;
}

// A button counts when the same touch begins and ends on it, so sliding off before release takes
// the press back. Moves change nothing, and the button stays highlighted meanwhile.
void ModalDialogs::touch(engine::TouchPhase phase, double x, double y, int id) {
    if (!shown_) return;
    using Phase = engine::TouchPhase;
    switch (phase) {
        case Phase::Began:
            if (pressed_) return;  // one touch at a time
            // Empty when the touch misses the buttons; a later touch may then still press one.
            pressed_ = buttonAt(x, y);
            pressedTouch_ = id;
            break;
        case Phase::Moved:
            return;
        case Phase::Ended:
            if (pressed_ && id == pressedTouch_) {
                int n = *pressed_;
                // Cleared before the answer, because press can bring up another dialog through
                // sync.
                pressed_.reset();
                if (buttonAt(x, y) == n) {
                    press(n);
                    // Leaves before the highlight below, since sync may already have built the
                    // next dialog's buttons.
                    return;
                }
            }
            break;
        case Phase::Cancelled:
            if (id == pressedTouch_) pressed_.reset();
            break;
    }
    highlight(pressed_);
}

void ModalDialogs::key(SDL_Keycode key) {
    if (!shown_) return;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            press(1);
            return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            cancel();
            return;
        default:
            break;
    }
    // The digit is the button number, so 3 presses the third button; press ignores numbers beyond
    // the last one.
    if (key >= SDLK_1 && key <= SDLK_9) press(static_cast<int>(key - SDLK_0));
    // Keypad codes are counted from KP_1, since SDL places KP_0 after KP_9.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) press(static_cast<int>(key - SDLK_KP_1) + 1);
}

bool ModalDialogs::press(int n) {
    if (!shown_ || n < 1 || static_cast<size_t>(n) > shown_->buttons.size()) return false;
    bool answered = false;
    if (source_.permission) {
        // Button 1 grants the requested permission, and the other button refuses it.
        answered = n == 1 ? permissions_.answer(source_.permission, {source_.appPermission})
                          : permissions_.refuse(source_.permission);
    } else {
        answered = alerts_.answer(source_.alert, n);
    }
    // Runs whether or not the answer was accepted, so the view follows what the runtime now has
    // open.
    sync();
    return answered;
}

bool ModalDialogs::cancel() {
    // Alerts may forbid leaving without a button; permission requests allow it, and it counts as a
    // refusal.
    if (!shown_ || !shown_->cancellable) return false;
    bool answered =
        source_.permission ? permissions_.refuse(source_.permission) : alerts_.close(source_.alert);
    sync();
    return answered;
}

}  // namespace desktop
