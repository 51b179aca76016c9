// The EU notice: its alert until "Close message" is chosen, its file, its message by the coppa setting,
// and "See details" behind the parental gate.

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/gate.h"
#include "app/load_save.h"
#include "app/settings.h"
#include "engine/core/value_json.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "services/eu_policy.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

// A gate whose answer the test gives.
struct ScriptedGate : Gate {
    bool passes = true;
    int asked = 0;
    void show_dialog(GateOptions options) override {
        ++asked;
        if (passes && options.success_callback) options.success_callback();
    }
};

class EuPolicyTest : public testing::RuntimeFixture {
  protected:
    EuPolicyTest() {
        app = std::make_unique<App>(*rt, services);
        app->tamiro_settings = buildSettings({"play", false, "Android", 30}, services);
        app->parental_gate = gate;
        policy = std::make_unique<EuPolicy>(*app, "https://eu.example/policy");
    }
    const engine::AlertInfo* alert() const { return rt->alerts().topAlert(); }
    void press(int button) {
        ASSERT_NE(alert(), nullptr);
        rt->alerts().answer(alert()->handle, button);
        rt->frame();
    }

    ServiceConfig services;
    std::unique_ptr<App> app;
    std::shared_ptr<ScriptedGate> gate = std::make_shared<ScriptedGate>();
    std::unique_ptr<EuPolicy> policy;
};

TEST_F(EuPolicyTest, SeeDetailsKeepsTheNoticeDueAndCloseMessageEndsIt) {
    EXPECT_EQ(policy->load_eu_privacy(), 1);
    policy->show();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title, "Notice");
    EXPECT_EQ(alert()->message, EuPolicy::kMessage);
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Close message", "See details"}));

    // "See details": through the gate to the page; nothing saved, so the next show asks again.
    press(2);
    EXPECT_EQ(gate->asked, 1);
    ASSERT_EQ(rt->urls().opened().size(), 1u);
    EXPECT_EQ(rt->urls().opened().back(), "https://eu.example/policy");
    EXPECT_FALSE(rt->files().exists(EuPolicy::kDataFile));
    policy->show();
    ASSERT_NE(alert(), nullptr);

    // "Close message": saved, and never again.
    press(1);
    auto saved = Load(EuPolicy::kDataFile, rt->files(), rt->log());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(engine::toNumber(engine::getField(*saved, "is_first_run")), std::optional<double>(0));
    EXPECT_EQ(policy->load_eu_privacy(), 0);
    policy->show();
    EXPECT_EQ(alert(), nullptr);
    EuPolicy again(*app);  // a later run reads the file
    again.show();
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(EuPolicyTest, TheMessageFollowsCoppaAndAFailedGateOpensNothing) {
    app->tamiro_settings["coppa"] = true;
    gate->passes = false;
    policy->show();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message, EuPolicy::kMessageCoppa);
    press(2);
    EXPECT_EQ(gate->asked, 1);
    EXPECT_TRUE(rt->urls().opened().empty());

    // Closed without a choice: still due.
    policy->show();
    ASSERT_NE(alert(), nullptr);
    rt->alerts().close(alert()->handle);
    rt->frame();
    EXPECT_EQ(policy->load_eu_privacy(), 1);
}

}  // namespace
}  // namespace wendlow
