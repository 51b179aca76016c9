#pragma once
// The complete engine::Value: include this where values are built, read or written. Headers that only
// pass values along include engine/core/value.h.

#include <nlohmann/json.hpp>

#include "engine/core/value.h"
