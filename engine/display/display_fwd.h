#pragma once
// The display tree's names (and its small enums) for headers that only hold or pass display objects; code
// that reads or changes one includes engine/display/display_object.h.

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
class Sprite;
class Text;
struct TouchEvent;
struct Mask;

enum class BlendMode { Normal, Add, Multiply, Screen };

enum class ReferencePoint {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// Properties a tween can drive.
enum class Property {
    X,
    Y,
    XScale,
    YScale,
    Alpha,
    Rotation,
    Width,
    Height,
    MaskX,
    MaskY,
    MaskScaleX,
    MaskScaleY
};

using ObjectPtr = std::shared_ptr<DisplayObject>;
using TouchListener = std::function<bool(TouchEvent&)>;

}  // namespace engine
