#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/clock.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"

namespace engine {
namespace {

struct PhysicsFixture : ::testing::Test {
    Display display{"."};
    Scopes scopes;
    Physics physics{scopes};

    void SetUp() override {
        physics.setGravity(0, 0);
        physics.start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) physics.update(kFrameMs);
    }
    // The toy of the tub: a dynamic circle of radius 25, bounce 1, density 1, friction 0.
    BodyDef toy() {
        BodyDef def;
        def.radius = 25;
        def.density = 1;
        def.friction = 0;
        def.bounce = 1;
        return def;
    }
    static double toyMassKg() {
        double r = 25 / Physics::kUnitsPerMetre;
        return std::numbers::pi * r * r;
    }
};

// A force acts for one step: 50 N on the toy gives a slow drift of about 11.5 units per second.
// The object sits in a moved, scaled group, so the sync must convert through the parent.
TEST_F(PhysicsFixture, ForceMovesTheBodyAndItsObjectInAMovedGroup) {
    auto group = display.newGroup();
    group->x = 50;
    group->y = 20;
    group->xScale = group->yScale = 2;
    auto obj = display.newRect(100, 100, 10, 10, group.get());
    BodyHandle body = physics.addBody(obj, toy(), kNoOwner);
    ASSERT_TRUE(body.valid());

    physics.applyForce(body, 50, 0, 250, 220);  // at the body's content position
    frames(1);
    double expected = 50 / toyMassKg() / 60 * Physics::kUnitsPerMetre;
    EXPECT_NEAR(physics.linearVelocity(body).x, expected, expected * 0.01);
    EXPECT_NEAR(physics.linearVelocity(body).y, 0, 1e-6);

    frames(59);  // the force is spent: the drift goes on unchanged
    EXPECT_NEAR(physics.linearVelocity(body).x, expected, expected * 0.01);
    Point content = obj->localToContent({0, 0});
    EXPECT_NEAR(content.x, 250 + expected, 1.0);  // one second of drift in content units
    EXPECT_NEAR(content.y, 220, 1e-3);
    EXPECT_NEAR(obj->x, 100 + expected / 2, 0.5);  // the group's scale halves it in local units
}

TEST_F(PhysicsFixture, SetVelocityAndDamping) {
    struct Case {
        double damping;
        double low, high;  // velocity after one second from 100 units per second
    } cases[] = {{0, 99.9, 100.1}, {1.5, 15, 30}};
    for (const auto& c : cases) {
        auto obj = display.newCircle(100, 100, 25);
        BodyHandle body = physics.addBody(obj, toy(), kNoOwner);
        physics.setLinearVelocity(body, 100, 0);
        physics.setLinearDamping(body, c.damping);
        frames(60);
        EXPECT_GT(physics.linearVelocity(body).x, c.low) << c.damping;
        EXPECT_LT(physics.linearVelocity(body).x, c.high) << c.damping;
        physics.removeBody(body);
    }
}

// An off-centre push spins a free body; a fixed one leaves the object's rotation to its tween.
TEST_F(PhysicsFixture, FixedRotationLeavesTheObjectsRotationAlone) {
    for (bool fixed : {true, false}) {
        auto obj = display.newCircle(100, 100, 25);
        obj->rotation = 2;  // what a rocking tween would have written
        BodyHandle body = physics.addBody(obj, toy(), kNoOwner);
        physics.setFixedRotation(body, fixed);
        physics.applyForce(body, 0, 500, 120, 100);
        frames(10);
        if (fixed)
            EXPECT_DOUBLE_EQ(obj->rotation, 2);
        else
            EXPECT_GT(std::fabs(obj->rotation - 2), 1) << "a free body turns its object";
        EXPECT_GT(obj->y, 100);
        physics.removeBody(body);
    }
}

// A wall is a static box over a rotated rectangle; the toy bounces off it with bounce 1.
TEST_F(PhysicsFixture, BouncesOffARotatedStaticWall) {
    auto wall = display.newRect(200, 100, 200, 10);  // turned upright: x 195..205, y 0..200
    wall->rotation = 90;
    wall->isVisible = false;
    BodyDef def;
    def.kind = BodyKind::Static;
    def.density = 10;
    def.friction = 0;
    def.bounce = 1;
    ASSERT_TRUE(physics.addBody(wall, def, kNoOwner).valid());

    auto ball = display.newCircle(120, 160, 25);  // level with the upright wall only
    BodyHandle body = physics.addBody(ball, toy(), kNoOwner);
    physics.setBullet(body, true);
    physics.setLinearVelocity(body, 300, 0);
    frames(30);
    EXPECT_LT(physics.linearVelocity(body).x, -290);
    EXPECT_LT(ball->x, 170);
    EXPECT_DOUBLE_EQ(wall->x, 200);  // static bodies never write back
}

TEST_F(PhysicsFixture, BodyDiesWithItsDisplayObject) {
    auto removed = display.newCircle(100, 100, 25);
    auto freed = std::make_shared<Circle>(25.0);  // never on display; dropped by the game
    BodyHandle a = physics.addBody(removed, toy(), kNoOwner);
    BodyHandle b = physics.addBody(freed, toy(), kNoOwner);
    ASSERT_EQ(physics.bodyCount(), 2u);

    removed->removeSelf();
    freed.reset();
    frames(1);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_FALSE(physics.hasBody(a));
    EXPECT_FALSE(physics.hasBody(b));
    // Stale handles are harmless.
    physics.applyForce(a, 10, 10, 0, 0);
    physics.setLinearVelocity(b, 1, 1);
    EXPECT_FALSE(physics.removeBody(a));
    EXPECT_EQ(physics.linearVelocity(a).x, 0);
    EXPECT_FALSE(physics.addBody(removed, toy(), kNoOwner).valid());
}

// Removing one of two bodies in contact drops the contact with it; the other carries on untouched.
TEST_F(PhysicsFixture, BodyRemovedInACollision) {
    for (bool byRemoveSelf : {true, false}) {
        SCOPED_TRACE(byRemoveSelf ? "removeSelf" : "removeBody");
        auto moving = display.newCircle(100, 100, 25);
        auto resting = display.newCircle(149, 100, 25);  // already overlapping
        BodyHandle a = physics.addBody(moving, toy(), kNoOwner);
        BodyHandle b = physics.addBody(resting, toy(), kNoOwner);
        physics.setLinearVelocity(a, 300, 0);
        frames(1);
        const Point hit = physics.linearVelocity(a);
        ASSERT_LT(hit.x, 299);  // the contact is live

        if (byRemoveSelf)
            resting->removeSelf();
        else
            EXPECT_TRUE(physics.removeBody(b));
        const double restingX = resting->x;
        frames(30);
        EXPECT_FALSE(physics.hasBody(b));
        EXPECT_NEAR(physics.linearVelocity(a).x, hit.x, 1e-3);
        EXPECT_DOUBLE_EQ(resting->x, restingX);
        physics.removeBody(a);
        EXPECT_EQ(physics.bodyCount(), 0u);
    }
}

TEST_F(PhysicsFixture, PauseKeepsBodiesStopDestroysThem) {
    physics.setGravity(0, 9.8);
    auto obj = display.newCircle(100, 100, 25);
    BodyHandle body = physics.addBody(obj, toy(), kNoOwner);

    physics.pause();
    frames(30);
    EXPECT_DOUBLE_EQ(obj->y, 100);
    EXPECT_FALSE(physics.isRunning());

    physics.start();  // resumes the same world
    frames(60);
    EXPECT_TRUE(physics.hasBody(body));
    EXPECT_NEAR(physics.linearVelocity(body).y, 9.8 * Physics::kUnitsPerMetre, 3);

    physics.stop();
    EXPECT_FALSE(physics.hasWorld());
    EXPECT_FALSE(physics.hasBody(body));
    EXPECT_FALSE(physics.addBody(obj, toy(), kNoOwner).valid());
    double y = obj->y;
    frames(10);
    EXPECT_DOUBLE_EQ(obj->y, y);  // the object stays where it settled

    physics.start();  // a fresh, empty world
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_FALSE(physics.hasBody(body));
}

// The world goes first, then the object: nothing may touch either afterwards (ASan checks).
TEST(PhysicsLifetime, NoBodyOutlivesItsWorld) {
    Display display{"."};
    auto obj = display.newCircle(100, 100, 25);
    Scopes scopes;
    {
        Physics physics{scopes};
        physics.start();
        BodyDef def;
        def.radius = 25;
        physics.addBody(obj, def, kNoOwner);
        physics.update(kFrameMs);
    }
    obj->removeSelf();
    obj.reset();
    display.endFrame();
}

}  // namespace
}  // namespace engine
