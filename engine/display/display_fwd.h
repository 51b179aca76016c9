#pragma once
// The display tree's names for headers that only hold or pass display objects; code that reads or changes
// one includes engine/display/display_object.h.

#include <functional>
#include <memory>

namespace engine {

class DisplayObject;
class Group;
class Container;
class Stage;
class SizedObject;
class ImageRect;
class Rect;
class Circle;
class Line;
struct TouchEvent;
struct Mask;

using ObjectPtr = std::shared_ptr<DisplayObject>;
using TouchListener = std::function<bool(TouchEvent&)>;

}  // namespace engine
