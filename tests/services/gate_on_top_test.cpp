// The parental gate stays the topmost modal view while it is open: a cross-promotion press that finishes
// after the gate opened does not open its screen over it, and a tap on the gate's close control closes it.

#include <gtest/gtest.h>

#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "services/lib_crosspromo_v3.h"
#include "services/parental_gate.h"
#include "tests/services/service_fixture.h"

namespace wendlow {
namespace {

class GateOnTopTest : public testing::ServiceFixture {
  protected:
    void SetUp() override {
        app.config.crossPromoHost = testing::kNoConnection;
        start([](engine::Value& s) { s["more_tamiro_games"] = true; });
        ASSERT_TRUE(engine::isTrue(app.tamiro_settings, "parental_gate"));
    }
    std::shared_ptr<ParentalGateDialog> gateDialog() const {
        auto* gate = dynamic_cast<ParentalGate*>(app.parental_gate.get());
        return gate ? gate->dialog() : nullptr;
    }
    // What a tap at the centre of the gate's close control reaches first.
    engine::ObjectPtr topmostAtGateClose() const {
        const engine::Bounds b = gateDialog()->item("close")->contentBounds();
        const auto hits = rt->touch().hitTest({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
        return hits.empty() ? nullptr : hits.front();
    }
    void expectCloseOnTopAndClosing() {
        auto dialog = gateDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(topmostAtGateClose(), dialog->item("close"));
        tapOn(*dialog->item("close"));
        rt->advance(100);
        EXPECT_EQ(gateDialog(), nullptr);
        EXPECT_TRUE(dialog->group().isRemoved());
    }
};

TEST_F(GateOnTopTest, APressOnMoreGamesDuringItsBounceDoesNotOpenOverTheGate) {
    tapOn(*menu()->crosspromoButton()->item("button"));
    tapOn(*menu()->privacyButton());  // while the button still bounces
    ASSERT_NE(gateDialog(), nullptr);
    rt->advance(700);
    EXPECT_EQ(app.crosspromo->crosspromo_obj(), nullptr);
    expectCloseOnTopAndClosing();
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);

    // With the gate gone the button works again.
    tapOn(*menu()->crosspromoButton()->item("button"));
    rt->advance(700);
    EXPECT_NE(app.crosspromo->crosspromo_obj(), nullptr);
}

}  // namespace
}  // namespace wendlow
