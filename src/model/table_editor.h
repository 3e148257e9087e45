#pragma once

class LX_TABLE;
class QObject;

// The frame that edits one table in the editor panel of the main window. The windows
// implement it (the base frame of all table editors); the tables only refer to one.
class TableEditor {
public:
    virtual ~TableEditor() = default;
    virtual void setParentWindow(QObject* parent) = 0;
    virtual void detachFromParent() = 0;
    virtual void bringToFront() = 0;
    virtual void showFrame() = 0;
    virtual void hideFrame() = 0;
    // The main window that shows the editor.
    virtual void setTarget(QObject* target) = 0;
    // Fills the controls from `table` and remembers it.
    virtual void LoadTable(LX_TABLE* table) = 0;
    // Called before the frame is hidden, while it still shows its table.
    virtual void LeaveTable() = 0;
};

// The shared empty editor, the default editor of every table. Null until the windows install
// theirs; tables built before that keep no editor.
extern TableEditor* ed_empty;
