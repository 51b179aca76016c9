#include "app/rate_prompt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/database.h"
#include "app/load_save.h"
#include "app/saved_files.h"
#include "app/settings.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "services/parental_gate.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

constexpr long long kDay = 86400;

class RatePromptTest : public testing::RuntimeFixture {
  protected:
    RatePromptTest() {
        app.tamiro_settings = buildSettings({"play"}, {});
        app.tamiro_settings["rateDialog"] = true;  // as the remote switch would
        app.session = {{"music", true}, {"sound", true}, {"first_run", app.nowSeconds()}};
        app.database = std::make_shared<RateDatabase>(app);
        app.rate = std::make_shared<RatePrompt>(app);
    }

    void passSeconds(long long s) { rt->virtualClock()->advanceWallSeconds(static_cast<double>(s)); }

    // A return to the hub after the first one of the run, as the Navigation makes it.
    bool laterReturn() {
        app.rate->showRateDialog = true;
        return app.rate->rateDialog();
    }

    const engine::AlertInfo* prompt() const { return rt->alerts().topAlert(); }

    // Answers the open prompt (1 "Rate", 2 "Remind me later", 0 closed) and lets the answer arrive.
    void answer(int button) {
        ASSERT_NE(prompt(), nullptr);
        engine::AlertHandle h = prompt()->handle;
        if (button == 0)
            rt->alerts().close(h);
        else
            rt->alerts().answer(h, button);
        rt->frame();
    }

    void expectStored(std::optional<double> choice, std::optional<double> date) {
        RateDialogRecord r = app.database->getRateDialog();
        EXPECT_EQ(r.choice, choice);
        EXPECT_EQ(r.date, date);
    }

    App app{*rt, ServiceConfig{}};
};

TEST_F(RatePromptTest, OffUntilSwitchedOnButTheFileIsMadeAtTheFirstCall) {
    app.tamiro_settings["rateDialog"] = false;
    const long long made = app.nowSeconds();
    passSeconds(30 * kDay);
    EXPECT_FALSE(laterReturn());
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(*rt->files().read(kOptionsFile), "rate_dialog_choice<=>1~rate_dialog_first_show_date<=>" +
                                                   std::to_string(made + 30 * kDay) + "~");
    // With the prompt off nothing else runs: the first-day rule has not fired.
    EXPECT_FALSE(app.session->contains("first_day_rate"));

    // Switched on, the first return of a run (showRateDialog still false) shows nothing either.
    app.tamiro_settings["rateDialog"] = true;
    app.rate->showRateDialog = false;
    passSeconds(30 * kDay);
    EXPECT_FALSE(app.rate->rateDialog());
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(RatePromptTest, FirstLaunchRuleWaitsMoreThanADayAndFiresOnce) {
    const long long firstRun = app.nowSeconds();
    passSeconds(600);  // the first return, ten minutes in, makes the file
    EXPECT_FALSE(app.rate->rateDialog());
    expectStored(1, firstRun + 600);

    passSeconds(kDay - 600);  // exactly one day after the first launch: not yet
    EXPECT_FALSE(laterReturn());
    EXPECT_FALSE(app.session->contains("first_day_rate"));

    passSeconds(1);
    EXPECT_TRUE(laterReturn());
    EXPECT_EQ(app.session["first_day_rate"], 1);
    auto saved = loadTable(rt->files(), "session.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["first_day_rate"], 1);
    EXPECT_EQ((*saved)["first_run"], firstRun);

    // Closed without a choice: the rule has been used up, and the file's day has not come yet.
    answer(0);
    EXPECT_FALSE(laterReturn());
    passSeconds(599);  // one day after the file was made
    EXPECT_TRUE(laterReturn());
}

TEST_F(RatePromptTest, FileDateRuleCountsWholeDaysFromTheFile) {
    app.session->erase("first_run");  // counts as now: the first-launch rule never fires
    app.rate->rateDialog();
    const long long made = app.nowSeconds();
    passSeconds(kDay - 1);
    EXPECT_FALSE(laterReturn());
    passSeconds(1);
    EXPECT_TRUE(laterReturn());
    expectStored(1, made);
    EXPECT_FALSE(app.session->contains("first_day_rate"));

    // rate_after_days stretches the wait; a text from a remote answer is read as its number.
    app.tamiro_settings["rate_after_days"] = "3";
    answer(2);
    passSeconds(2 * kDay);
    EXPECT_FALSE(laterReturn());
    passSeconds(kDay);
    EXPECT_TRUE(laterReturn());
}

TEST_F(RatePromptTest, PromptAsksWithTheSettingsTextsAndTwoButtons) {
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    ASSERT_EQ(rt->alerts().openAlerts().size(), 1u);
    EXPECT_EQ(prompt()->title, "Rate Wendlow");
    EXPECT_EQ(prompt()->message, engine::getString(app.tamiro_settings, "rate_dialog_message"));
    EXPECT_EQ(prompt()->buttons, (std::vector<std::string>{"Rate", "Remind me later"}));
}

TEST_F(RatePromptTest, FirstLaunchRuleFiresEvenWhenAlreadyRated) {
    ASSERT_TRUE(app.database->setRateDialog(2, app.nowSeconds()));
    passSeconds(kDay + 1);
    EXPECT_FALSE(laterReturn());
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(app.session["first_day_rate"], 1);
    EXPECT_EQ((*loadTable(rt->files(), "session.dat"))["first_day_rate"], 1);

    // Once fired it never fires again, even after the choice goes back to 1 with a fresh date.
    ASSERT_TRUE(app.database->setRateDialog(1, app.nowSeconds()));
    EXPECT_FALSE(laterReturn());
}

TEST_F(RatePromptTest, RemindMeLaterAsksAgainADayLater) {
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    passSeconds(5);
    const long long answeredAt = app.nowSeconds();
    answer(2);
    expectStored(1, answeredAt);
    EXPECT_TRUE(rt->urls().opened().empty());

    EXPECT_FALSE(laterReturn());
    passSeconds(kDay - 1);
    EXPECT_FALSE(laterReturn());
    passSeconds(1);
    EXPECT_TRUE(laterReturn());
}

TEST_F(RatePromptTest, RateWaitsForTheParentalGate) {
    app.parental_gate = std::make_shared<ParentalGate>(app);
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    RateDialogRecord before = app.database->getRateDialog();
    answer(1);
    // The gate's sum stands between the child and the store page: nothing opens, nothing is stored yet.
    EXPECT_TRUE(app.KEY_EVENT_BLOCKED);
    EXPECT_TRUE(rt->urls().opened().empty());
    expectStored(before.choice, before.date);
}

TEST_F(RatePromptTest, RateOpensTheStorePageAndNeverAsksAgain) {
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    answer(1);
    EXPECT_THAT(rt->urls().opened(), ::testing::ElementsAre(ServiceConfig{}.storeLinkPlay));
    expectStored(2, app.nowSeconds());
    for (int week = 1; week <= 4; ++week) {
        passSeconds(7 * kDay);
        EXPECT_FALSE(laterReturn()) << week;
    }
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(RatePromptTest, AlertGoneWithoutAChoiceStoresNothing) {
    const long long made = app.nowSeconds();
    app.rate->rateDialog();
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    answer(0);
    expectStored(1, made);
    EXPECT_TRUE(rt->urls().opened().empty());

    // Withdrawn by the program: nothing either, and the next return asks again.
    ASSERT_TRUE(laterReturn());
    rt->alerts().cancel(prompt()->handle);
    rt->frame();
    expectStored(1, made);
    EXPECT_TRUE(laterReturn());
}

TEST_F(RatePromptTest, NoStoreLinkNoPrompt) {
    passSeconds(kDay + 1);
    app.tamiro_settings["ReviewURL"] = "";
    EXPECT_FALSE(laterReturn());
    app.tamiro_settings->erase("ReviewURL");
    EXPECT_FALSE(laterReturn());
    app.tamiro_settings["ReviewURL"] = "javascript:alert(1)";
    EXPECT_FALSE(laterReturn());
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(rt->files().exists(kOptionsFile));

    // The partner build ships an empty link: switched on remotely, it still never asks.
    app.tamiro_settings = buildSettings({"ostrevi"}, {});
    app.tamiro_settings["rateDialog"] = true;
    EXPECT_FALSE(laterReturn());
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(RatePromptTest, StoredFileWithoutAChoiceShowsNothing) {
    ASSERT_TRUE(rt->files().write(kOptionsFile, "rate_dialog_first_show_date<=>0~other<=>x~"));
    passSeconds(kDay + 1);
    EXPECT_FALSE(laterReturn());
    EXPECT_EQ(app.session["first_day_rate"], 1);  // the rule fired, but there is no choice 1 to show for

    // Writing an answer keeps the file's other entries.
    ASSERT_TRUE(app.database->setRateDialog(1, 0));
    auto record = Load(kOptionsFile, rt->files(), rt->log());
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              (Value{{"other", "x"}, {"rate_dialog_choice", 1}, {"rate_dialog_first_show_date", 0}}));
}

TEST_F(RatePromptTest, UnusableOptionsFileShowsNothingAndWritesReportFalse) {
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directories(rt->files().root(engine::BaseDir::Documents) / kOptionsFile);
    EXPECT_FALSE(app.database->new_());
    EXPECT_FALSE(app.database->setRateDialog(2, 1));
    expectStored(std::nullopt, std::nullopt);
    passSeconds(kDay + 1);
    EXPECT_FALSE(laterReturn());

    // Missing file: setRateDialog starts from an empty record.
    std::filesystem::remove(rt->files().root(engine::BaseDir::Documents) / kOptionsFile);
    EXPECT_TRUE(app.database->setRateDialog(2, 7));
    expectStored(2, 7);
}

TEST_F(RatePromptTest, AnswerAfterThePromptIsGoneDoesNothing) {
    passSeconds(kDay + 1);
    ASSERT_TRUE(laterReturn());
    engine::AlertHandle h = prompt()->handle;
    const RateDialogRecord before = app.database->getRateDialog();
    app.rate.reset();
    rt->alerts().answer(h, 1);
    rt->frame();
    EXPECT_TRUE(rt->urls().opened().empty());
    EXPECT_EQ(app.database->getRateDialog().choice, before.choice);
    EXPECT_EQ(app.database->getRateDialog().date, before.date);
}

}  // namespace
}  // namespace wendlow
