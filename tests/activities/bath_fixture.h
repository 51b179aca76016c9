#pragma once
// The bath scene on the real game, gone to from the playroom; touches at content coordinates on the
// virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/bath/bath_room.h"
#include "activities/bath/bath_scene.h"
#include "activities/frame/progress_bar.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {

class BathFixture : public SceneFixture {
  protected:
    BathScene* gotoBath(int babyId = 2) {
        start();
        pressPlay();
        app.hub.selected_baby_id = babyId;
        EXPECT_TRUE(rt->scenes().gotoScene("bath"));
        settle();
        return bath();
    }

    BathScene* bath() const { return dynamic_cast<BathScene*>(activity("bath")); }
    std::shared_ptr<BathRoom> room() const { return bath() ? bath()->room() : nullptr; }
    double bar() const { return room()->progress().fill(); }

    void down(engine::Point at) { driver.touch(engine::TouchPhase::Began, at); }
    void move(engine::Point at) { driver.touch(engine::TouchPhase::Moved, at); }
    void up(engine::Point at) { driver.touch(engine::TouchPhase::Ended, at); }
    void moveAlong(const std::vector<engine::Point>& points) {
        for (const auto& p : points) {
            driver.frame();
            move(p);
        }
    }
    static engine::Point place(const engine::DisplayObject& object) {
        return object.parent() ? object.parent()->localToContent({object.x, object.y})
                               : engine::Point{object.x, object.y};
    }
    engine::Point placeOf(const std::string& item) const { return place(*room()->item(item)); }

    // Points of the soap area 12 units apart (each makes a bubble of its own).
    std::vector<engine::Point> soapGrid() const {
        std::vector<engine::Point> grid;
        for (double y = 190; y <= 345; y += 12)
            for (double x = 110; x <= 210; x += 12)
                if (room()->soap().in_soap_area({x, y})) grid.push_back({x, y});
        return grid;
    }

    // Takes the soap and moves it through the points; the finger stays down.
    void soapAlong(const std::vector<engine::Point>& points) {
        down(placeOf("soap"));
        moveAlong(points);
    }

    // Pours the shampoo and waits until the head can be rubbed.
    void pour() {
        const engine::Point from = placeOf("shampoo_layer");
        down(from);
        std::vector<engine::Point> path;
        for (int i = 1; i <= 10; ++i)
            path.push_back({from.x + (160 - from.x) * i / 10, from.y + (190 - from.y) * i / 10});
        moveAlong(path);
        up(path.back());
        driver.advance(800);
    }

    // Points over the head's rubbing rectangle 12 units apart, row by row.
    static std::vector<engine::Point> headGrid(int babyId = 2) {
        const bath::HeadRect& head = bath::head_rect(babyId);
        std::vector<engine::Point> grid;
        for (double y = 240 + head.dy - 26; y <= 240 + head.dy + 26; y += 12)
            for (double x = 160 - head.width / 2 + 5; x <= 160 + head.width / 2 - 5; x += 12)
                grid.push_back({x, y});
        return grid;
    }

    // Soaps, shampoos and rinses the baby until the plug can be pulled.
    void washToThePlug() {
        const auto grid = soapGrid();
        soapAlong({grid.begin(), grid.begin() + 60});
        up(grid[59]);
        pour();
        const auto rub = headGrid();
        down(rub.front());
        moveAlong(rub);
        up(rub.back());
        driver.advance(1000);
        const engine::Point tap = placeOf("faucet_button");
        driver.tap(tap);
        driver.waitUntil([&] { return room()->foam().bubbles().empty(); }, 1500);
    }

    std::vector<double> playTimes(const std::string& part) const {
        std::vector<double> times;
        for (const auto& play : rt->simulatedMixer()->played())
            if (play.file.find(part) != std::string::npos) times.push_back(play.atMs);
        return times;
    }
};

}  // namespace wendlow::testing
