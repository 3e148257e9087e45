#pragma once

// The working mode of the main window. Every operation applies Busy, works, and applies the
// mode it found.
enum class WindowMode { Editing, Unsaved, NoBase, Busy, Automatic };

// How the data model reaches the main window's mode: the window implements this hook and
// installs it; without one the model asks nothing and changes nothing.
class WindowModeHook {
public:
    virtual ~WindowModeHook() = default;
    // The mode in force.
    virtual WindowMode currentMode() const = 0;
    // Applies Unsaved, keeping the connected flag.
    virtual void requestUnsaved() = 0;

    // The installed hook, or null.
    static WindowModeHook* current();
    // Installs `hook` (not owned); nullptr removes it. Returns the previous one.
    static WindowModeHook* install(WindowModeHook* hook);
};
