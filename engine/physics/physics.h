#pragma once
// A small bridge to Box2D: a world of bodies attached to display objects.
//
// Units: 30 content units make one metre; forces are newtons, gravity metres per second squared (y points
// down, as on screen), velocities content units per second, angles degrees clockwise (as rotation).
// A force acts for the next step only.
//
// Space: bodies live in content space. Each step a dynamic body writes its place (and its rotation, unless
// its rotation is fixed) back to its display object, converted through the object's parents, so objects in
// moved or scaled groups land where the body is. A body is made where its object is at that moment.
//
// Lifetimes: a body dies on removeBody, when its display object is removed or freed (checked at each step
// and each call), when its owner scope closes, and with its world (stop() or the destructor). Handles are
// small values that go stale then; every operation on a stale handle does nothing. Nothing here calls back
// into the game.

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

class b2World;
class b2Body;

namespace engine {

struct BodyTag;
using BodyHandle = Handle<BodyTag>;

enum class BodyKind { Static, Dynamic };

struct BodyDef {
    BodyKind kind = BodyKind::Dynamic;
    // A circle of this radius centred on the object's position; 0 makes a box over the object's drawn box.
    double radius = 0;
    double density = 1;
    double friction = 0.3;
    double bounce = 0;
    bool isSensor = false;
};

class Physics final : public Scopes::Client {
  public:
    static constexpr double kUnitsPerMetre = 30;
    static constexpr double kStepMs = 1000.0 / 60.0;

    explicit Physics(Scopes& scopes);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // start() makes the world when there is none and runs it; pause() keeps it with its bodies but stops
    // stepping; stop() destroys it with every body.
    void start();
    void pause();
    void stop();
    bool hasWorld() const { return world_ != nullptr; }
    bool isRunning() const { return world_ && !paused_; }

    // Kept across stop() and start(). Default (0, 9.8).
    void setGravity(double gx, double gy);

    // Attaches a body to obj in the running or paused world; an invalid handle when there is no world or
    // the scope is closed.
    BodyHandle addBody(const ObjectPtr& obj, const BodyDef& def, ScopeHandle scope);
    bool removeBody(BodyHandle body);
    bool hasBody(BodyHandle body);
    size_t bodyCount() const { return bodies_.size(); }

    // fx, fy in newtons at the content point (px, py).
    void applyForce(BodyHandle body, double fx, double fy, double px, double py);
    Point linearVelocity(BodyHandle body);
    void setLinearVelocity(BodyHandle body, double vx, double vy);
    void setLinearDamping(BodyHandle body, double damping);
    void setFixedRotation(BodyHandle body, bool fixed);
    void setBullet(BodyHandle body, bool bullet);

    // The frame step: runs whole 60 Hz steps for the time passed, then syncs the display objects.
    void update(double dtMs);

    void closeScope(ScopeHandle scope) override;

  private:
    struct Body {
        b2Body* body = nullptr;
        std::weak_ptr<DisplayObject> object;
        ScopeHandle scope = kNoOwner;
    };

    // The live body of a handle; a body whose object is gone is destroyed here.
    b2Body* live(BodyHandle handle);
    void destroy(BodyHandle handle);
    void dropOrphans();
    void sync();

    Scopes& scopes_;
    std::unique_ptr<b2World> world_;
    bool paused_ = false;
    double gravityX_ = 0, gravityY_ = 9.8;
    double pendingMs_ = 0;
    SlotPool<Body, BodyTag> bodies_;
};

}  // namespace engine
