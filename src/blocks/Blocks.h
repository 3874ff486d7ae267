// The function-block types the factory can make.
#pragma once

namespace vx {

class BauteilFactory;

// Registers every element type implemented, with its name prefix.
void RegisterBlockTypes(BauteilFactory& factory);

}  // namespace vx
