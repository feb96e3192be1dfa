/*
 * Storage for the pointer position, starting at (0, 0), and the host.
 */
#include "gfx/WidgetHost.h"

int32_t MouseX = 0, MouseY = 0;
constinit TWidgetHost WidgetHost;
