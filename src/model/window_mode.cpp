/*
 * Holds the one installed mode hook; install swaps it and answers the previous one.
 */
#include "model/window_mode.h"

namespace {
WindowModeHook* g_hook = nullptr;
} // namespace

WindowModeHook* WindowModeHook::current()
{
    return g_hook;
}

WindowModeHook* WindowModeHook::install(WindowModeHook* hook)
{
    WindowModeHook* previous = g_hook;
    g_hook = hook;
    return previous;
}
