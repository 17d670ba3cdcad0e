/*
 * Defines the one counter that all Scopes share, zero at start.
 */
#include "LogoutDepth.h"

int LogoutDepth::s_depth = 0;
