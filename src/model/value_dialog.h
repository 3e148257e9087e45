#pragma once

class LX_TYPE;
class QObject;

// A dialog in which the user builds a value (the dial-sequence editor, the menu-jump dialog).
// The windows implement it; the value types only hold a reference.
class ValueDialog {
public:
    virtual ~ValueDialog() = default;
    virtual void setParentWindow(QObject* parent) = 0;
    virtual void detachFromParent() = 0;
    virtual void bringToFront() = 0;
    // Shows the dialog; a modal show returns when the dialog closes.
    virtual void showDialog(bool modal) = 0;
    virtual void hideDialog() = 0;
    // The edit control that is to receive the result.
    virtual void setTarget(QObject* target) = 0;
    virtual void load(LX_TYPE* value) = 0;
};
