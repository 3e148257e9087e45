#pragma once

#include "model/lx_type.h"

#include <QByteArray>
#include <memory>

class LX_TABLE;

// A named field of a table: its key, its device code, its caption and the value it owns.
//
// The setters are guarded: they pass the text to the value, note whether the value changed
// (Modified), mark the table changed (State 4), refresh its tree node and recompute the marks
// above it. A value that refuses the text never raises out of a setter: the setter shows
// Key + " (" + Description + ") : " + the value's message in a message box and answers false,
// and the value and Modified stay as they were.
class LX_RECORD {
public:
    LX_RECORD(std::unique_ptr<LX_TYPE> type, QByteArray key, QByteArray code, QByteArray description);
    virtual ~LX_RECORD();
    LX_RECORD(const LX_RECORD&) = delete;
    LX_RECORD& operator=(const LX_RECORD&) = delete;

    virtual qint32 GetInt() const;
    virtual QByteArray GetText() const;
    virtual QByteArray GetValue() const;
    virtual QByteArray GetHint() const;
    // Through the value's SetValue; Modified compares GetValue before and after.
    virtual bool SetValue(const QByteArray& text);
    // Through the value's SetInt; Modified compares GetInt.
    virtual bool SetInt(qint64 n);
    // Through the value's SetText; Modified compares GetText.
    virtual bool SetText(const QByteArray& text);

    QByteArray Description;
    QByteArray Key;
    QByteArray Code;
    LX_TABLE* Table = nullptr; // set by AddRecord; not owned
    std::unique_ptr<LX_TYPE> Type;
    bool Modified = false;

private:
    template <class Set, class Get> bool guardedSet(Set set, Get get);
};
