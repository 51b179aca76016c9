/*
 * Owns a Box2D world and keeps a pool of bodies, each tied to a display object by a weak pointer
 * and to an owner scope. Handles reach Box2D through live(), which destroys a body whose object
 * has gone, so even a query can shrink the pool. update() first drops such bodies, then spends the
 * accumulated time in fixed steps, then has sync() copy dynamic bodies back to their objects.
 * Positions cross between content units and metres in toWorld() and toContent().
 */
#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

#include "engine/display/display_object.h"

namespace engine {

namespace {

// Multiplying turns radians into degrees; dividing turns degrees into radians.
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr int kMaxStepsPerFrame = 4;  // a long stall drops time rather than freezing the frame

// From the space an object is placed in (its parent's child space) to content space.
Affine placementOf(const DisplayObject& obj) {
    // Each ancestor is multiplied on the left, so the outermost one applies last. The object's own
    // transform is left out, and an object with no parent gets the identity.
    Affine m;
    for (const Group* p = obj.parent(); p; p = p->parent()) {
        Point off = p->childOffset();
        m = p->localTransform() * Affine::translate(off.x, off.y) * m;
    }
    return m;
}

double angleOf(const Affine& m) {
    return std::atan2(m.b, m.a) * kDegrees;
}

// A pure scale with no offset, so it serves velocities as well as points: 60 units become 2
// metres.
b2Vec2 toWorld(Point p) {
    return {static_cast<float>(p.x / Physics::kUnitsPerMetre),
            static_cast<float>(p.y / Physics::kUnitsPerMetre)};
}

Point toContent(const b2Vec2& v) {
    return {v.x * Physics::kUnitsPerMetre, v.y * Physics::kUnitsPerMetre};
}

}  // namespace

Physics::Physics(Scopes& scopes) : scopes_(scopes) {
    scopes_.attach(*this);
}

Physics::~Physics() {
    scopes_.detach(*this);
}

void Physics::closeScope(ScopeHandle scope) {
    std::vector<BodyHandle> owned;
    // The handles are gathered first because destroy() erases from the pool being walked.
    bodies_.forEach([&](BodyHandle h, const Body& b) {
        if (b.scope == scope) owned.push_back(h);
    });
    for (BodyHandle h : owned) destroy(h);
}

void Physics::start() {
    if (!world_) {
        world_ =
            std::make_unique<b2World>(b2Vec2(static_cast<float>(gravityX_), static_cast<float>(gravityY_)));
        pendingMs_ = 0;
    }
    paused_ = false;
}

void Physics::pause() {
    if (world_) paused_ = true;
}

void Physics::stop() {
    // The entries go without DestroyBody, since the world's reset frees the bodies they point to.
    for (BodyHandle id : bodies_.ids()) bodies_.erase(id);
    world_.reset();  // frees every body with it
    paused_ = false;
    pendingMs_ = 0;
}

void Physics::setGravity(double gx, double gy) {
    gravityX_ = gx;
    gravityY_ = gy;
    if (world_) world_->SetGravity(b2Vec2(static_cast<float>(gx), static_cast<float>(gy)));
}

BodyHandle Physics::addBody(const ObjectPtr& obj, const BodyDef& desc, ScopeHandle scope) {
    if (!world_ || !obj || obj->isRemoved() || !scopes_.isOpen(scope)) return {};

    // obj->x and obj->y are in the parent's space, so place alone maps them; full adds the
    // object's own turn and scale for the angle and the box size.
    const Affine place = placementOf(*obj);
    const Affine full = place * obj->localTransform();
    const Point at = place.apply({obj->x, obj->y});
    const double angle = angleOf(full);

    b2PolygonShape box;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    if (desc.radius > 0) {
        circle.m_radius = static_cast<float>(desc.radius / kUnitsPerMetre);
        shape = &circle;
    } else {
        Bounds b = obj->localBounds();
        // The column lengths are the scales along the object's axes: a box 60 units wide at scale
        // 2 has hx = 60, a half width of 2 metres.
        double sx = std::hypot(full.a, full.b), sy = std::hypot(full.c, full.d);
        double hx = b.width() * sx / 2, hy = b.height() * sy / 2;
        // Written as a negation so NaN is refused too. It returns before CreateBody, so no body is
        // left behind without a handle.
        if (!(hx > 0) || !(hy > 0)) return {};
        // The box's centre in the body's frame: the drawn box may sit off the object's anchor.
        Point c = full.apply({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
        // The body carries the angle itself, so the offset is turned back by it: at 90 degrees an
        // offset of (0, 30) becomes (30, 0).
        Point d = Affine::rotateDegrees(-angle).apply({c.x - at.x, c.y - at.y});
        box.SetAsBox(static_cast<float>(hx / kUnitsPerMetre), static_cast<float>(hy / kUnitsPerMetre),
                     toWorld(d), 0.0f);
        shape = &box;
    }

    b2BodyDef bodyDef;
    bodyDef.type = desc.kind == BodyKind::Static ? b2_staticBody : b2_dynamicBody;
    bodyDef.position = toWorld(at);
    bodyDef.angle = static_cast<float>(angle / kDegrees);
    b2Body* body = world_->CreateBody(&bodyDef);

    b2FixtureDef fixture;
    fixture.shape = shape;
    fixture.density = static_cast<float>(desc.density);
    fixture.friction = static_cast<float>(desc.friction);
    fixture.restitution = static_cast<float>(desc.bounce);
    fixture.isSensor = desc.isSensor;
    // Box2D clones the shape here, which is why box and circle can be locals.
    body->CreateFixture(&fixture);

    return bodies_.insert(Body{body, obj, scope});
}

b2Body* Physics::live(BodyHandle handle) {
    Body* b = bodies_.get(handle);
    if (!b) return nullptr;
    auto obj = b->object.lock();
    if (!obj || obj->isRemoved()) {
        destroy(handle);
        return nullptr;
    }
    return b->body;
}

void Physics::destroy(BodyHandle handle) {
    Body* b = bodies_.get(handle);
    if (!b) return;
    // The world's body goes before the pool entry, which holds the pointer to it.
    if (world_) world_->DestroyBody(b->body);
    bodies_.erase(handle);
}

bool Physics::removeBody(BodyHandle body) {
    if (!bodies_.contains(body)) return false;
    destroy(body);
    return true;
}

bool Physics::hasBody(BodyHandle body) {
    return live(body) != nullptr;
}

void Physics::applyForce(BodyHandle body, double fx, double fy, double px, double py) {
    // The final true wakes a sleeping body, which would otherwise ignore the force.
    if (b2Body* b = live(body))
        b->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), toWorld({px, py}), true);
}

Point Physics::linearVelocity(BodyHandle body) {
    b2Body* b = live(body);
    return b ? toContent(b->GetLinearVelocity()) : Point{};
}

void Physics::setLinearVelocity(BodyHandle body, double vx, double vy) {
    if (b2Body* b = live(body)) b->SetLinearVelocity(toWorld({vx, vy}));
}

void Physics::setLinearDamping(BodyHandle body, double damping) {
    if (b2Body* b = live(body)) b->SetLinearDamping(static_cast<float>(damping));
}

void Physics::setFixedRotation(BodyHandle body, bool fixed) {
    if (b2Body* b = live(body)) b->SetFixedRotation(fixed);
}

void Physics::setBullet(BodyHandle body, bool bullet) {
    if (b2Body* b = live(body)) b->SetBullet(bullet);
}

void Physics::dropOrphans() {
    // Called for its side effect of destroying bodies whose object has gone.
    for (BodyHandle id : bodies_.ids()) live(id);
}

void Physics::update(double dtMs) {
    if (!isRunning() || !(dtMs > 0)) return;
    dropOrphans();
    pendingMs_ += dtMs;
    int steps = 0;
    // With steps of about 16.67 ms, 40 ms runs two and carries 6.67 over. The small tolerance
    // keeps rounding from delaying a step that is due.
    while (pendingMs_ >= kStepMs - 1e-6 && steps < kMaxStepsPerFrame) {
        world_->Step(static_cast<float>(kStepMs / 1000.0), 8, 3);
        pendingMs_ -= kStepMs;
        ++steps;
    }
    // After 200 ms four steps use 66.67, and the remaining 133.33 is dropped here; less than one
    // step would be kept.
    if (pendingMs_ >= kStepMs) pendingMs_ = 0;
    if (steps > 0) sync();
}

void Physics::sync() {
    bodies_.forEach([](BodyHandle, Body& b) {
        if (b.body->GetType() != b2_dynamicBody) return;
        auto obj = b.object.lock();
        if (!obj) return;
        Affine place = placementOf(*obj);
        // A parent scaled to zero has no inverse, so the object keeps its old place.
        if (!place.invertible()) return;
        Point local = place.inverse().apply(toContent(b.body->GetPosition()));
        obj->x = local.x;
        obj->y = local.y;
        // Rotation is relative to the parents: a body at 50 degrees in a group turned by 20 gives
        // 30.
        if (!b.body->IsFixedRotation()) obj->rotation = b.body->GetAngle() * kDegrees - angleOf(place);
    });
}

}  // namespace engine
