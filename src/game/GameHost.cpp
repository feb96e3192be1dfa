/*
 * Defines the one GameHost, whose members start as the header's do-nothing defaults.
 */
#include "game/GameHost.h"

constinit TGameHost GameHost;
