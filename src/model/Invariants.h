// Consistency of the document's object graph, checked by the tests after
// every operation.
#pragma once

#include <string>

namespace vx {

struct Workspace;

// "" when the document is consistent, else one line per problem found:
// a list entry without an object, a node with more than four links or with
// links not packed at the front, a link recorded on one side only, a link to
// an object that is not (or no longer) in the document, a connector whose
// owner is not its element.
std::string checkInvariants(const Workspace& ws);

}  // namespace vx
