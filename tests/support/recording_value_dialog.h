#pragma once

#include "model/value_dialog.h"

#include <QByteArrayList>

class LX_TYPE;
class QObject;

// A value dialog that records every call in order ("parent", "front", "show", "showModal",
// "hide", "detach", "target", "load"), with what it was given.
class RecordingValueDialog final : public ValueDialog {
public:
    void setParentWindow(QObject* parent) override
    {
        calls.append("parent");
        this->parent = parent;
    }
    void detachFromParent() override { calls.append("detach"); }
    void bringToFront() override { calls.append("front"); }
    void showDialog(bool modal) override { calls.append(modal ? "showModal" : "show"); }
    void hideDialog() override { calls.append("hide"); }
    void setTarget(QObject* target) override
    {
        calls.append("target");
        this->target = target;
    }
    void load(LX_TYPE* value) override
    {
        calls.append("load");
        loaded = value;
    }

    QByteArrayList calls;
    QObject* parent = nullptr;
    QObject* target = nullptr;
    LX_TYPE* loaded = nullptr;
};
