// The world frame's render passes.
#include "main.h"

// Until the world's passes are built, the shadow map has no casters.
void RenderObjectShadow(int /*split*/) {}
