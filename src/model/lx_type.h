#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

class LX_RECORD;
class LX_SPEC;
class QObject;
class ValueDialog;

// One field value, held as cp1251 text in its stored form (settings file and device), with a
// display form for the user. Validate raises LX_ERROR for a refused text (the time and date
// types report through the Notifier and answer false instead).
class LX_TYPE {
public:
    LX_TYPE();
    virtual ~LX_TYPE();
    LX_TYPE(const LX_TYPE&) = delete;
    LX_TYPE& operator=(const LX_TYPE&) = delete;

    // The fifteen operations, in their fixed order.
    virtual void HideEditor();
    virtual bool IsCharAllowed(char ch) const;
    virtual bool SetValue(const QByteArray& text);
    virtual bool SetName(const QByteArray& text);
    virtual bool SetInt(qint64 n);
    virtual bool SetText(const QByteArray& text);
    virtual qint32 GetInt() const;
    virtual QByteArray GetText() const;
    virtual bool IsKeyAllowed(char key, const QByteArray& currentText);
    virtual bool Validate(const QByteArray& text);
    virtual void ShowEditor(QObject* parent, QObject* target);
    virtual QByteArray GetName() const;
    virtual QByteArray GetValue() const;
    virtual QByteArray GetHint() const;
    virtual void SetDescription(const QByteArray& text);

    // Class identity: the class name ("LX_FILE", "LX_MESSAGE", "LX_STR", "LX_CODE", ...).
    virtual const char* ClassName() const { return "LX_TYPE"; }
    // True for LX_TABLE and every table class.
    virtual bool IsTable() const { return false; }

    QByteArray Name;
    QByteArray Description;
    QByteArray Value;
    QByteArray RangeMessage;
    QByteArray LengthMessage;
    QByteArray CharMessage;
    QByteArray AllowedChars;
    qint32 MinLength = 0;
    qint32 MaxLength = 32;
    ValueDialog* Dialog = nullptr;
    LX_RECORD* Owner = nullptr;
    QByteArray Default;
    std::unique_ptr<LX_SPEC> Spec;
};

// Backspace, always a member of AllowedChars.
inline constexpr char kBackspace = '\b';
