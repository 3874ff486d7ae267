// The fixed-colour primitives of the 3D look and the simulation value boxes.
#pragma once

#include <string>

#include "model/Canvas.h"

namespace vx {

struct Workspace;

void Draw3DEllipse(Canvas& c, int x1, int y1, int x2, int y2, bool active);
void Draw3DBox(Canvas& c, int x1, int y1, int x2, int y2, bool active);
void DrawLabelBox(Canvas& c, const Workspace& ws, int x, int y, const std::string& text);
void DrawShadowText(Canvas& c, int x, int y, const std::string& text, bool active);
// From the canvas's pen position to (x, y), with a one-unit shadow.
void DrawWireLine(Canvas& c, const Workspace& ws, int x, int y, bool level);

}  // namespace vx
