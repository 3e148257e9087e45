#pragma once

#include "model/lx_code.h"
#include "model/lx_type.h"

#include <memory>

class LX_ACTIONS;

// The reaction to an event of a call: an action kind from a catalogue (LX_ACTIONS) and, for
// the kinds that take one, a parameter (an LX_CODE: a menu jump, a number, a dial string).
// Name holds the kind's name, Description its caption.
//
// Stored form (settings file and device): the two-digit code of the kind followed by the
// parameter's stored form, e.g. "01" (hang up), "100000001" (jump to menu 0), "21123" (transfer
// to 123). The parameter of a menu jump is seven digits: the menu number (two), "1" when the
// profile changes, the profile number (two), "1" when the language changes, the language.
class LX_ACTION : public LX_TYPE {
public:
    // The catalogue is the one for these two flags (see action_catalogues.h); the action starts
    // with the catalogue's default kind.
    LX_ACTION(bool noDefault, bool noUserNumber);
    ~LX_ACTION() override;

    const char* ClassName() const override { return "LX_ACTION"; }

    // Changes the kind to the catalogue's kind `name`, with a fresh parameter at the kind's
    // default. False, and nothing changes, when `name` already is the kind; raises RangeMessage
    // for a name the catalogue does not hold.
    bool SetName(const QByteArray& name) override;
    // The kind at catalogue position `n` (as SetName).
    bool SetInt(qint64 n) override;
    // The position of the kind in the catalogue.
    qint32 GetInt() const override;
    // Sets the parameter's display form; false for a kind without a parameter.
    bool SetText(const QByteArray& text) override;
    // The parameter's display form, or "NULL" for a kind without a parameter.
    QByteArray GetText() const override;
    // Takes the stored form: the kind by its code, then the parameter. Raises RangeMessage for
    // a code the catalogue does not hold. Either both kind and parameter are taken or, when the
    // parameter is refused, neither.
    bool SetValue(const QByteArray& text) override;
    QByteArray GetValue() const override;
    // The parameter's key filter; false for a kind without a parameter.
    bool IsKeyAllowed(char key, const QByteArray& currentText) override;
    // Shows the parameter's dialog modally, loaded with this action; nothing without a
    // parameter or a dialog.
    void ShowEditor(QObject* parent, QObject* target) override;

    // The hint of the kind's parameter (for a kind without a parameter, the base text).
    virtual QByteArray GetParameterHint() const;
    // What the parameter means to a person: for a menu jump the target menu's caption, then
    // " профиль " and the profile when it changes, ", язык " and the language when it changes;
    // for every other kind GetText().
    virtual QByteArray GetParameterText() const;

    std::shared_ptr<LX_ACTIONS> Catalogue;
    std::unique_ptr<LX_CODE> Parameter;

private:
    std::unique_ptr<LX_CODE> newParameter(int index) const;
    void adopt(int index, std::unique_ptr<LX_CODE> parameter);

    int m_index = -1; // position of the kind in Catalogue
};
