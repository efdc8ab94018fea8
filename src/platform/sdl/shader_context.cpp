// SDL's contexts have GL's fixed function too: the shaders draw alone only
// where MORVANDEL_DRAW=es2 asks (platform::shaderOnlyContext).
#include "platform/platform.h"

namespace platform {

bool shaderOnlyContext() { return drawWay() == DrawWay::Es2; }

}  // namespace platform
