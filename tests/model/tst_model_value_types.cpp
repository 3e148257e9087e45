/*
 * Unit tests, written as Qt Test data-driven rows, for the model's value types. Each test builds
 * an LX_ value object, feeds it Cp1251 bytes, and checks what Validate, SetValue/SetText,
 * IsKeyAllowed, GetHint and the editor calls do. outcome() folds a true return or a thrown
 * LX_ERROR into one comparable string, so each row can expect either acceptance or an exact
 * message. Editor tests install RecordingValueDialog objects through ValueDialogs for the scope of
 * one test and compare the recorded call order. Because ValueDialogs is reached through static
 * calls, InstalledDialogs must clear the installs before its members die.
 */
#include "model/cp1251.h"
#include "model/lx_code.h"
#include "model/lx_code_range.h"
#include "model/lx_date.h"
#include "model/lx_date_noyear.h"
#include "model/lx_error.h"
#include "model/lx_file.h"
#include "model/lx_int.h"
#include "model/lx_message.h"
#include "model/lx_spec.h"
#include "model/lx_str.h"
#include "model/lx_time.h"
#include "model/value_dialogs.h"
#include "support/recording_value_dialog.h"

#include <QtTest>
#include <memory>

namespace {

// Returned by outcome() when Validate returns true; data rows put it in the expected column for
// text that must pass.
const QString kAccepted = QStringLiteral("accepted");
// Expected message when text holds a character the type refuses, as in the rows "dash between
// digits", "quote" and "letter".
const QString kChar = QStringLiteral("Недопустимый символ");
// Expected message when the text length falls outside MinLength..MaxLength, as in the rows "too
// long" and "too short".
const QString kLength = QStringLiteral("Недопустимая длина строки");

// What Validate makes of `text`: "accepted", or the message it raised, readable.
QString outcome(LX_TYPE& value, const QByteArray& text)
{
    // Validate can fail by returning false or by throwing LX_ERROR; both become strings, so a
    // QCOMPARE failure shows which path was taken.
    try {
        // "refused" keeps a silent false return distinct from an exception carrying a message.
        return value.Validate(text) ? kAccepted : QStringLiteral("refused");
    } catch (const LX_ERROR& error) {
        // The message is held as Cp1251 bytes and is decoded so rows can state it as a Unicode
        // literal.
        return Cp1251::toUnicode(error.message());
    }
}

// Encodes a Unicode literal to the Cp1251 bytes that the value types store and compare, so
// expectations can be written readably.
QByteArray cp(const QString& text)
{
    return Cp1251::fromUnicode(text);
}

// Installs the two value dialogs for the lifetime of a test.
struct InstalledDialogs {
    // LX_CODE objects built while these are installed take one of them as their Dialog;
    // codeDialogChoice relies on that.
    InstalledDialogs()
    {
        // The members are constructed before this body runs, so their addresses are valid when
        // handed over.
        ValueDialogs::installSpec(&spec);
        ValueDialogs::installGotoMenu(&gotoMenu);
    }
    // Resetting to nullptr keeps later tests, such as editorWithoutDialogDoesNothing, from seeing
    // pointers to members of a destroyed object.
    ~InstalledDialogs()
    {
        ValueDialogs::installSpec(nullptr);
        ValueDialogs::installGotoMenu(nullptr);
    }
    RecordingValueDialog spec;
    RecordingValueDialog gotoMenu;
};

} // namespace

// Each private slot is one test case; a slot ending in _data supplies the rows that the slot of
// the same name reads with QFETCH.
class tst_model_value_types : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- LX_TYPE ---

    void getIntReadsOnlyDecimalIntegers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("1234") << 1234;
        QTest::newRow("negative") << QByteArray("-17") << -17;
        // The not-set marker "-" reads as 0 instead of raising.
        QTest::newRow("not set") << QByteArray("-") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // Only bare decimal digits with an optional minus count; quotes, surrounding blanks or a
        // hex prefix give 0, not a partial number.
        QTest::newRow("quoted") << QByteArray("'12'") << 0;
        QTest::newRow("blank before") << QByteArray(" 12") << 0;
        QTest::newRow("blank after") << QByteArray("12 ") << 0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << 0;
        QTest::newRow("32-bit maximum") << QByteArray("2147483647") << 2147483647;
        // Written as -2147483647 - 1 because 2147483648 does not fit in an int, so a literal
        // -2147483648 would negate a wider type.
        QTest::newRow("32-bit minimum") << QByteArray("-2147483648") << int(-2147483647 - 1);
        QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << 0;
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999") << 0;
    }
    void getIntReadsOnlyDecimalIntegers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        LX_FILE file; // plain LX_TYPE behaviour
        // Value is assigned directly, bypassing SetValue, so GetInt sees raw text that validation
        // would never let in.
        file.Value = value;
        QCOMPARE(file.GetInt(), expected);
    }

    void classIdentity_data()
    {
        // A shared_ptr keeps each polymorphic object alive while the row data is held, and deletes
        // it after the rows are done.
        QTest::addColumn<std::shared_ptr<LX_TYPE>>("value");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("LX_CODE") << std::shared_ptr<LX_TYPE>(new LX_CODE) << QByteArray("LX_CODE");
        QTest::newRow("LX_CODE_RANGE")
            << std::shared_ptr<LX_TYPE>(new LX_CODE_RANGE) << QByteArray("LX_CODE_RANGE");
        // LX_STR and LX_INT need constructor arguments; any valid values do here, because only
        // identity and common invariants are checked.
        QTest::newRow("LX_STR") << std::shared_ptr<LX_TYPE>(new LX_STR(10, "")) << QByteArray("LX_STR");
        QTest::newRow("LX_INT") << std::shared_ptr<LX_TYPE>(new LX_INT(0, 9, 0)) << QByteArray("LX_INT");
        QTest::newRow("LX_FILE") << std::shared_ptr<LX_TYPE>(new LX_FILE) << QByteArray("LX_FILE");
        QTest::newRow("LX_MESSAGE") << std::shared_ptr<LX_TYPE>(new LX_MESSAGE) << QByteArray("LX_MESSAGE");
        QTest::newRow("LX_TIME") << std::shared_ptr<LX_TYPE>(new LX_TIME) << QByteArray("LX_TIME");
        QTest::newRow("LX_DATE") << std::shared_ptr<LX_TYPE>(new LX_DATE) << QByteArray("LX_DATE");
        QTest::newRow("LX_DATE_NOYEAR")
            << std::shared_ptr<LX_TYPE>(new LX_DATE_NOYEAR) << QByteArray("LX_DATE_NOYEAR");
    }
    void classIdentity()
    {
        QFETCH(std::shared_ptr<LX_TYPE>, value);
        QFETCH(QByteArray, name);
        // ClassName yields a C string, wrapped in QByteArray so it compares by content and not by
        // pointer.
        QCOMPARE(QByteArray(value->ClassName()), name);
        QVERIFY(!value->IsTable());
        // Every type must let backspace through AllowedChars, or a user could not delete within
        // the editor.
        QVERIFY(value->AllowedChars.contains(kBackspace));
        QVERIFY(value->MinLength <= value->MaxLength);
    }

    void baseEditorShowsTheDialogWithoutWaiting()
    {
        RecordingValueDialog dialog;
        LX_FILE value;
        value.Dialog = &dialog;
        QObject parent;
        QObject target;
        value.ShowEditor(&parent, &target);
        // The base editor shows the dialog first and only then sets the target and loads the
        // value; "show" rather than "showModal" means the call does not wait.
        QCOMPARE(dialog.calls, QByteArrayList({ "parent", "front", "show", "target", "load" }));
        QCOMPARE(dialog.parent, &parent);
        QCOMPARE(dialog.target, &target);
        QCOMPARE(dialog.loaded, &value);

        dialog.calls.clear();
        // With a null parent the "parent" step is left out entirely rather than being recorded
        // with null.
        value.ShowEditor(nullptr, &target);
        QCOMPARE(dialog.calls, QByteArrayList({ "front", "show", "target", "load" }));

        dialog.calls.clear();
        value.HideEditor();
        // Hiding records a hide followed by a detach, with nothing else in between.
        QCOMPARE(dialog.calls, QByteArrayList({ "hide", "detach" }));
    }

    void editorWithoutDialogDoesNothing()
    {
        // Arguments are default, minimum length, maximum length and five flags; the fourth
        // argument is the combinations switch used in codeValidate.
        LX_CODE code("-", 0, 10, true, false, false, false, false);
        // No InstalledDialogs here, so the constructor finds nothing to pick and Dialog stays
        // null.
        QVERIFY(!code.Dialog); // no dialogs installed
        QObject target;
        // This passes as long as ShowEditor and HideEditor return normally with a null Dialog;
        // there is nothing else to assert.
        code.ShowEditor(nullptr, &target);
        code.HideEditor();
    }

    // --- LX_CODE ---

    void codeConstruction()
    {
        LX_CODE plain("1234", 2, 10, false, false, false, false, false);
        QCOMPARE(plain.Value, QByteArray("1234"));
        QCOMPARE(plain.Default, QByteArray("1234"));
        QCOMPARE(plain.MinLength, 2);
        QCOMPARE(plain.MaxLength, 10);
        QCOMPARE(plain.AllowedChars, QByteArray("0123456789\b"));
        QCOMPARE(Cp1251::toUnicode(plain.GetHint()),
            QStringLiteral("Строка из цифр. Длина строки -  от 2 до 10 символов."));
        // Spec exists even when no flag adds entries; it is then empty and NonEmpty is false.
        QVERIFY(plain.Spec);
        QVERIFY(!plain.Spec->NonEmpty);
        QCOMPARE(plain.Spec->Count(), 0);

        // With the combinations flag set, '*' joins AllowedChars and the hint names the special
        // combinations.
        LX_CODE dial("", 0, 30, true, true, false, true, false);
        QCOMPARE(dial.Value, QByteArray());
        QCOMPARE(dial.AllowedChars, QByteArray("0123456789*\b"));
        QCOMPARE(Cp1251::toUnicode(dial.GetHint()),
            QStringLiteral("Строка из цифр и специальных комбинаций. Длина строки -  от 0 до 30 символов."));
        QVERIFY(dial.Spec->NonEmpty);
        // With these flags the catalogue must hold fourteen entries, written as the sum of three
        // groups.
        QCOMPARE(dial.Spec->Count(), 2 + 9 + 3);

        // A default-constructed code still creates Spec, so callers can dereference it without a
        // null check.
        LX_CODE empty;
        QVERIFY(empty.Spec);
        QVERIFY(!empty.Spec->NonEmpty);
        QCOMPARE(empty.Value, QByteArray());
    }

    void codeRefusesABadDefault()
    {
        // The constructor validates its default: "12345" is five characters against a maximum of
        // 4, so construction throws and no invalid object exists.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, LX_CODE("12345", 0, 4, false, false, false, false, false));
    }

    void codeDialogChoice_data()
    {
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("group0");
        QTest::addColumn<bool>("gotoMenu");
        // Only an exact length of 7 with the combinations flag picks the goto menu; every other
        // row must get the spec dialog.
        QTest::newRow("menu jump") << 7 << 7 << true << true;
        QTest::newRow("seven digits, no combinations") << 7 << 7 << false << false;
        QTest::newRow("dial string") << 0 << 30 << true << false;
        QTest::newRow("seven to eight") << 7 << 8 << true << false;
        QTest::newRow("password") << 0 << 10 << false << false;
    }
    void codeDialogChoice()
    {
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(bool, group0);
        QFETCH(bool, gotoMenu);
        InstalledDialogs dialogs;
        // The default is minLength zeros so that construction itself passes validation; for a
        // minimum of 0 it is empty.
        LX_CODE code(QByteArray(minLength, '0'), minLength, maxLength, group0, false, false, false, false);
        QCOMPARE(code.Dialog, gotoMenu ? &dialogs.gotoMenu : &dialogs.spec);
    }

    void codeValidate_data()
    {
        QTest::addColumn<bool>("combinations");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << false << 0 << 10 << QByteArray("0123456789") << kAccepted;
        QTest::newRow("empty") << false << 0 << 10 << QByteArray() << kAccepted;
        // With a minimum of 0 the lone not-set marker passes, though a dash anywhere else is
        // refused.
        QTest::newRow("not set") << false << 0 << 10 << QByteArray("-") << kAccepted;
        QTest::newRow("dash between digits") << false << 0 << 10 << QByteArray("12-3") << kChar;
        QTest::newRow("two dashes") << false << 0 << 10 << QByteArray("--") << kChar;
        // The character check runs before the length check: "12345-" is too long for a maximum of
        // 3, yet the reported fault is the dash.
        QTest::newRow("dash checked before length") << false << 0 << 3 << QByteArray("12345-") << kChar;
        QTest::newRow("too long") << false << 0 << 10 << QByteArray("12345678901") << kLength;
        QTest::newRow("too short") << false << 2 << 10 << QByteArray("1") << kLength;
        // The not-set marker does not escape the minimum; with MinLength 2 it fails on length.
        QTest::newRow("not set under a minimum") << false << 2 << 10 << QByteArray("-") << kLength;
        QTest::newRow("star without combinations") << false << 0 << 10 << QByteArray("12*") << kChar;
        QTest::newRow("star with combinations") << true << 0 << 10 << QByteArray("12*8") << kAccepted;
        // Combinations add '*' only; '#' is still refused.
        QTest::newRow("pound") << true << 0 << 10 << QByteArray("12#") << kChar;
        QTest::newRow("letter") << true << 0 << 10 << QByteArray("1a") << kChar;
        QTest::newRow("blank") << false << 0 << 10 << QByteArray("1 2") << kChar;
        // Backspace is in AllowedChars, so it passes validation as an ordinary character.
        QTest::newRow("backspace byte") << false << 0 << 10 << QByteArray("1\b") << kAccepted;
    }
    void codeValidate()
    {
        QFETCH(bool, combinations);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        // A default of minLength ones is valid for every row's bounds, so only the text under test
        // can fail.
        LX_CODE code(
            QByteArray(minLength, '1'), minLength, maxLength, combinations, false, false, false, false);
        QCOMPARE(outcome(code, text), expected);
    }

    void codeEmptyTextTakesTheDefault()
    {
        LX_CODE notSet("-", 0, 10, false, false, false, false, false);
        QVERIFY(notSet.SetValue("123"));
        // Empty text does not store an empty value; it restores Default, which here is "-".
        QVERIFY(notSet.SetValue(""));
        QCOMPARE(notSet.Value, QByteArray("-"));

        LX_CODE password("1234", 2, 10, false, false, false, false, false);
        QVERIFY(password.SetValue("98765"));
        // SetText follows the same rule: after "98765", empty text brings back the default "1234".
        QVERIFY(password.SetText(""));
        QCOMPARE(password.Value, QByteArray("1234"));
    }

    void codeFailedSetKeepsTheValue()
    {
        LX_CODE code("-", 0, 4, false, false, false, false, false);
        QVERIFY(code.SetValue("12"));
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, code.SetValue("12345"));
        // SetInt turns -5 into "-5", whose dash is not a lone not-set marker, so it is refused.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, code.SetInt(-5));
        // Both failed calls leave Value as it was, so validation must happen before assignment.
        QCOMPARE(code.Value, QByteArray("12"));
        QVERIFY(code.SetInt(77));
        QCOMPARE(code.GetValue(), QByteArray("77"));
        QCOMPARE(code.GetText(), QByteArray("77"));
        QCOMPARE(code.GetInt(), 77);
    }

    void codeTyping_data()
    {
        QTest::addColumn<bool>("combinations");
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<char>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("digit") << false << QByteArray("12") << '5' << true;
        QTest::newRow("backspace") << false << QByteArray("12") << '\b' << true;
        QTest::newRow("star, plain") << false << QByteArray("12") << '*' << false;
        QTest::newRow("star, combinations") << true << QByteArray("12") << '*' << true;
        // A dash cannot be typed even though a lone "-" is a valid stored value.
        QTest::newRow("dash") << false << QByteArray() << '-' << false;
        QTest::newRow("letter") << true << QByteArray() << 'a' << false;
        // At the maximum of 4 any further character is refused; the last row shows backspace still
        // passes at full length.
        QTest::newRow("full: digit") << false << QByteArray("1234") << '5' << false;
        QTest::newRow("full: star") << true << QByteArray("12*4") << '*' << false;
        QTest::newRow("full: backspace") << false << QByteArray("1234") << '\b' << true;
    }
    void codeTyping()
    {
        QFETCH(bool, combinations);
        QFETCH(QByteArray, current);
        QFETCH(char, key);
        QFETCH(bool, allowed);
        LX_CODE code("", 0, 4, combinations, false, false, false, false);
        QCOMPARE(code.IsKeyAllowed(key, current), allowed);
    }

    void codeEditorIsModal()
    {
        InstalledDialogs dialogs;
        LX_CODE code("", 0, 20, true, false, false, false, false);
        QObject parent;
        QObject target;
        code.ShowEditor(&parent, &target);
        // Unlike the base editor, target and value are set up before showModal, which comes last;
        // the call order must match exactly.
        QCOMPARE(dialogs.spec.calls, QByteArrayList({ "parent", "front", "target", "load", "showModal" }));
        QCOMPARE(dialogs.spec.loaded, &code);
        QCOMPARE(dialogs.spec.target, &target);
        // Only the dialog the code chose is touched; the goto menu records nothing.
        QVERIFY(dialogs.gotoMenu.calls.isEmpty());
    }

    void codeAssignTakesTheParametersNotTheValue()
    {
        InstalledDialogs dialogs;
        // A fixed length of 7 with combinations makes this prototype select the goto menu.
        LX_CODE prototype("0000001", 7, 7, true, false, false, false, false);
        QVERIFY(prototype.SetValue("1234567"));

        LX_CODE parameter("", 0, 30, true, true, true, true, true); // fuller catalogue, replaced
        QVERIFY(parameter.SetValue("555"));
        // Assign copies the prototype's parameters over a code built with every flag set and
        // holding "555".
        parameter.Assign(prototype);

        QCOMPARE(parameter.Spec->Entries(), prototype.Spec->Entries()); // the very same entries
        QCOMPARE(parameter.Spec->NonEmpty, true);
        QCOMPARE(parameter.MinLength, 7);
        QCOMPARE(parameter.MaxLength, 7);
        QCOMPARE(parameter.AllowedChars, prototype.AllowedChars);
        QCOMPARE(parameter.Description, prototype.Description);
        // Value is reset to the prototype's Default, not to its current "1234567" and not kept as
        // "555".
        QCOMPARE(parameter.Default, QByteArray("0000001"));
        QCOMPARE(parameter.Value, QByteArray("0000001"));
        // Dialog is chosen again from the copied lengths, so the 7..7 bounds bring the goto menu.
        QCOMPARE(parameter.Dialog, &dialogs.gotoMenu);

        LX_CODE plain;
        // Assigning from a plain prototype leaves an empty catalogue and the spec dialog; the
        // empty default gives an empty Value.
        plain.Assign(LX_CODE("", 0, 20, false, false, false, false, false));
        QCOMPARE(plain.Spec->Count(), 0);
        QVERIFY(!plain.Spec->NonEmpty);
        QCOMPARE(plain.Dialog, &dialogs.spec);
        QCOMPARE(plain.Value, QByteArray());
    }

    // --- LX_CODE_RANGE ---

    void rangeConstruction()
    {
        LX_CODE_RANGE range;
        QCOMPARE(range.Value, QByteArray("-"));
        QCOMPARE(range.Default, QByteArray("-"));
        QCOMPARE(range.MinLength, 1);
        // 41 is room for two parts of up to 20 digits plus the dash; IsKeyAllowed later narrows it
        // to match the text.
        QCOMPARE(range.MaxLength, 41);
        QCOMPARE(range.AllowedChars, QByteArray("0123456789-\b"));
        QCOMPARE(Cp1251::toUnicode(range.RangeMessage), QStringLiteral("Недопустимый диапазон"));
        // The caption mixes Latin and Cyrillic letters exactly as the device tools show it.
        QCOMPARE(range.GetHint(),
            cp(QStringLiteral("Строка цифр (от 1 до 20 символов)либо c")
                + QStringLiteral("трока вида AA..A-BB..B,")
                + QStringLiteral("АА..А, BB..B - строки цифр одинаковой длины (от 1 до 20).")));
        // Cyrillic letters encode to bytes of 0xC0 and above in Cp1251, so counting the ASCII 'c'
        // finds only the Latin one.
        QCOMPARE(range.GetHint().count('c'), 1); // the Latin c of "cтрока"
    }

    void rangeValidate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // A bad range raises this prefix followed by the whole text, e.g. the message ending in "
        // : 50-40".
        const QString bad = QStringLiteral("Недопустимый диапазон : ");
        QTest::newRow("twenty digits") << QByteArray("12345678901234567890") << kAccepted;
        QTest::newRow("one digit") << QByteArray("7") << kAccepted;
        QTest::newRow("not set") << QByteArray("-") << kAccepted;
        QTest::newRow("ascending") << QByteArray("100-199") << kAccepted;
        QTest::newRow("equal bounds") << QByteArray("12-12") << kAccepted;
        // Equal-length parts compare as digit strings, so "099" is not above "100".
        QTest::newRow("leading zeros") << QByteArray("099-100") << kAccepted;
        QTest::newRow("descending") << QByteArray("50-40") << bad + "50-40";
        // Both parts must have the same length; a longer or shorter first part fails even when the
        // numbers are ascending.
        QTest::newRow("longer first part") << QByteArray("123-45") << bad + "123-45";
        QTest::newRow("shorter first part") << QByteArray("9-10") << bad + "9-10";
        // The second part is compared whole, never cut to the first part's length.
        QTest::newRow("longer second part") << QByteArray("12-345") << bad + "12-345";
        // More than one dash, or a dash with no second part, is a bad range, not a character
        // fault.
        QTest::newRow("two dashes") << QByteArray("12-3-4") << bad + "12-3-4";
        QTest::newRow("dash at the end") << QByteArray("12-") << bad + "12-";
    }
    void rangeValidate()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        LX_CODE_RANGE range;
        QCOMPARE(outcome(range, text), expected);
    }

    void rangeTyping_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<char>("key");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("maxLength");
        // Twenty digits fill the first part to its limit.
        const QByteArray twenty(20, '5');
        QTest::newRow("empty: digit") << QByteArray() << '1' << true << 20;
        QTest::newRow("empty: dash") << QByteArray() << '-' << false << 20;
        QTest::newRow("empty: backspace") << QByteArray() << '\b' << true << 20;
        QTest::newRow("digits: dash") << QByteArray("123") << '-' << true << 20;
        QTest::newRow("digits: digit") << QByteArray("123") << '4' << true << 20;
        QTest::newRow("digits: letter") << QByteArray("123") << 'a' << false << 20;
        QTest::newRow("twenty: digit") << twenty << '1' << false << 20;
        // With the first part full a digit is refused, but the dash that starts the second part is
        // still allowed.
        QTest::newRow("twenty: dash") << twenty << '-' << true << 20;
        QTest::newRow("twenty: backspace") << twenty << '\b' << true << 20;
        // Once "123-" is typed the limit becomes 7 (3 digits, dash, 3 digits), since the second
        // part must match the first part's length.
        QTest::newRow("after dash: digit") << QByteArray("123-") << '4' << true << 7;
        QTest::newRow("after dash: dash") << QByteArray("123-") << '-' << false << 7;
        QTest::newRow("after dash: backspace") << QByteArray("123-4") << '\b' << true << 7;
        QTest::newRow("second part full: digit") << QByteArray("123-456") << '7' << false << 7;
        QTest::newRow("second part full: backspace") << QByteArray("123-456") << '\b' << true << 7;
        // For "1-2" the limit is 1 + 1 + 1 = 3, so the field is already full.
        QTest::newRow("one-digit range full") << QByteArray("1-2") << '3' << false << 3;
    }
    void rangeTyping()
    {
        QFETCH(QByteArray, current);
        QFETCH(char, key);
        QFETCH(bool, allowed);
        QFETCH(int, maxLength);
        LX_CODE_RANGE range;
        // IsKeyAllowed sets MaxLength as a side effect, so it must run before the next line checks
        // the limit.
        QCOMPARE(range.IsKeyAllowed(key, current), allowed);
        QCOMPARE(range.MaxLength, maxLength);
    }

    void rangeTypingFollowsTheText()
    {
        // Typing "123-" and then digits: the field takes three more and then stops.
        LX_CODE_RANGE range;
        QByteArray text;
        // Each key is appended only when allowed: "123-" and "456" get in, after which "7" and "8"
        // are refused.
        for (const char key : QByteArray("123-45678")) {
            if (range.IsKeyAllowed(key, text))
                text += key;
        }
        QCOMPARE(text, QByteArray("123-456"));
        // Text built one key at a time this way also passes full validation.
        QVERIFY(range.SetValue(text));
        // Deleting the dash lets the first part grow to twenty digits again.
        QVERIFY(range.IsKeyAllowed('9', "123"));
        // MaxLength follows the last text given to IsKeyAllowed, not the stored Value, which still
        // holds "123-456".
        QCOMPARE(range.MaxLength, 20);
    }

    // --- LX_STR ---

    void strStoresQuotedShowsPlain()
    {
        // LX_STR takes a maximum length and a default; the stored Value is the text in single
        // quotes, so an empty default stores "''".
        LX_STR str(31, "");
        QCOMPARE(str.Value, QByteArray("''"));
        QCOMPARE(str.MinLength, 0);
        QCOMPARE(str.MaxLength, 31);
        QCOMPARE(Cp1251::toUnicode(str.GetHint()), QStringLiteral("Строка длиной до 31 символов."));

        // SetValue drops quotes instead of refusing them, so the apostrophe disappears from both
        // stored and shown forms.
        QVERIFY(str.SetValue(cp(QStringLiteral("Д'Артаньян и друзья"))));
        QCOMPARE(str.GetValue(), cp(QStringLiteral("'ДАртаньян и друзья'")));
        QCOMPARE(str.GetText(), cp(QStringLiteral("ДАртаньян и друзья")));

        // The stored form read back from a file gives the same value.
        QVERIFY(str.SetValue(str.GetValue()));
        QCOMPARE(str.GetText(), cp(QStringLiteral("ДАртаньян и друзья")));

        // Empty text stores the quoted empty string rather than a not-set marker.
        QVERIFY(str.SetText(""));
        QCOMPARE(str.GetValue(), QByteArray("''"));

        LX_STR named(10, "Lirex");
        QCOMPARE(named.GetValue(), QByteArray("'Lirex'"));
    }

    void strValidate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // Blanks, leading and trailing, are ordinary allowed characters and are kept.
        QTest::newRow("blanks") << QByteArray("  a  b ") << kAccepted;
        QTest::newRow("full length") << QByteArray(10, 'x') << kAccepted;
        QTest::newRow("too long") << QByteArray(11, 'x') << kLength;
        QTest::newRow("quote") << QByteArray("a'b") << kChar;
        // Twenty quotes are also too long, yet the quote fault is reported, so characters are
        // checked first.
        QTest::newRow("quote before length") << QByteArray(20, '\'') << kChar;
        // With a minimum length of 0 empty text passes.
        QTest::newRow("empty") << QByteArray() << kAccepted;
    }
    void strValidate()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        LX_STR str(10, "");
        QCOMPARE(outcome(str, text), expected);
    }

    void strFailedSetKeepsTheValue()
    {
        LX_STR str(5, "abc");
        // "abcdef" is six characters against a maximum of 5; the throw leaves "'abc'" stored.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, str.SetValue("abcdef"));
        QCOMPARE(str.GetValue(), QByteArray("'abc'"));
        // Quotes are dropped before the length is checked.
        QVERIFY(str.SetValue("'abcde'"));
        QCOMPARE(str.GetValue(), QByteArray("'abcde'"));
    }

    void strTyping_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<char>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("letter") << QByteArray("ab") << 'c' << true;
        QTest::newRow("blank") << QByteArray("ab") << ' ' << true;
        // High bytes such as Cp1251 letters are accepted while typing, not only ASCII.
        QTest::newRow("cyrillic") << QByteArray("ab") << char(0xC0) << true;
        // A quote cannot be typed, matching the validation rule.
        QTest::newRow("quote") << QByteArray("ab") << '\'' << false;
        QTest::newRow("full: letter") << QByteArray("abcde") << 'f' << false;
        QTest::newRow("full: backspace") << QByteArray("abcde") << '\b' << true;
    }
    void strTyping()
    {
        QFETCH(QByteArray, current);
        QFETCH(char, key);
        QFETCH(bool, allowed);
        LX_STR str(5, "");
        QCOMPARE(str.IsKeyAllowed(key, current), allowed);
    }

    // --- LX_INT ---

    void intConstruction()
    {
        // Arguments are minimum, maximum and default, with the default stored as decimal text.
        LX_INT n(0, 10000, 0);
        QCOMPARE(n.Min, 0);
        QCOMPARE(n.Max, 10000);
        QCOMPARE(n.Value, QByteArray("0"));
        QCOMPARE(n.Default, QByteArray("0"));
        // MaxLength is the digit count of Max: 10000 has five digits.
        QCOMPARE(n.MaxLength, 5);
        QCOMPARE(n.AllowedChars, QByteArray("0123456789\b"));
        QCOMPARE(Cp1251::toUnicode(n.GetHint()), QStringLiteral("целое число от 0 до 10000"));
        // The range message starts with " - " because the offending text is put in front of it, as
        // the intValidate rows show.
        QCOMPARE(Cp1251::toUnicode(n.RangeMessage),
            QStringLiteral(" - вне диапазона допустимых значений: [0...10000]"));
    }

    void intMaxLengthIsTheDigitsOfMax_data()
    {
        QTest::addColumn<qint64>("max");
        QTest::addColumn<int>("maxLength");
        // Zero still counts as one digit, so a maximum of 0 allows one character, not none.
        QTest::newRow("0") << qint64(0) << 1;
        QTest::newRow("9") << qint64(9) << 1;
        QTest::newRow("10") << qint64(10) << 2;
        QTest::newRow("999") << qint64(999) << 3;
        QTest::newRow("1000") << qint64(1000) << 4;
        // At the edge of 64-bit values the count is still exact: 18 digits below 10^18 and 19 at
        // it.
        QTest::newRow("999999999999999999") << qint64(999999999999999999) << 18;
        QTest::newRow("1000000000000000000") << qint64(1000000000000000000) << 19;
    }
    void intMaxLengthIsTheDigitsOfMax()
    {
        QFETCH(qint64, max);
        QFETCH(int, maxLength);
        QCOMPARE(LX_INT(0, max, 0).MaxLength, maxLength);
    }

    void intValidate_data()
    {
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper bound") << qint64(0) << qint64(10000) << QByteArray("10000") << kAccepted;
        QTest::newRow("lower bound") << qint64(0) << qint64(10000) << QByteArray("0") << kAccepted;
        QTest::newRow("leading zeros") << qint64(0) << qint64(10000) << QByteArray("007") << kAccepted;
        QTest::newRow("above") << qint64(0) << qint64(10000) << QByteArray("10001")
                               << QStringLiteral("10001 - вне диапазона допустимых значений: [0...10000]");
        QTest::newRow("below") << qint64(10) << qint64(1000) << QByteArray("9")
                               << QStringLiteral("9 - вне диапазона допустимых значений: [10...1000]");
        QTest::newRow("far above") << qint64(10) << qint64(1000) << QByteArray("5000")
                                   << QStringLiteral("5000 - вне диапазона допустимых значений: [10...1000]");
        // "-1" in 0..10000 fails on the range, while in-range "+5" and "-5" fail on characters, so
        // the range is checked before AllowedChars.
        QTest::newRow("negative") << qint64(0) << qint64(10000) << QByteArray("-1")
                                  << QStringLiteral("-1 - вне диапазона допустимых значений: [0...10000]");
        QTest::newRow("plus sign in range") << qint64(0) << qint64(10000) << QByteArray("+5") << kChar;
        QTest::newRow("minus sign in range") << qint64(-10) << qint64(10) << QByteArray("-5") << kChar;
        // Text that does not parse raises a separate message quoting the text.
        QTest::newRow("letters") << qint64(0) << qint64(10000) << QByteArray("12a")
                                 << QStringLiteral("'12a' is not a valid integer value");
        QTest::newRow("empty") << qint64(0) << qint64(10000) << QByteArray()
                               << QStringLiteral("'' is not a valid integer value");
        // Unlike LX_CODE, the integer type does not take "-" as not set; it fails parsing like any
        // other non-number.
        QTest::newRow("not set") << qint64(0) << qint64(10000) << QByteArray("-")
                                 << QStringLiteral("'-' is not a valid integer value");
        QTest::newRow("blank") << qint64(0) << qint64(10000) << QByteArray(" 5")
                               << QStringLiteral("' 5' is not a valid integer value");
        // Twenty digits overflow 64 bits and are reported as unparseable, not as out of range.
        QTest::newRow("beyond 64 bits")
            << qint64(0) << qint64(10000) << QByteArray("99999999999999999999")
            << QStringLiteral("'99999999999999999999' is not a valid integer value");
    }
    void intValidate()
    {
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        LX_INT n(min, max, qMax<qint64>(min, 0)); // a negative default would be refused by its sign
        QCOMPARE(outcome(n, text), expected);
    }

    void intSetAndGet()
    {
        LX_INT n(0, 10000, 250);
        QCOMPARE(n.GetInt(), 250);
        QVERIFY(n.SetInt(9999));
        QCOMPARE(n.GetValue(), QByteArray("9999"));
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, n.SetInt(10001));
        // The refused SetInt leaves 9999 in place.
        QCOMPARE(n.GetInt(), 9999);
        // Empty text restores the default, so the value reads back as "250", not "0".
        QVERIFY(n.SetValue(""));
        QCOMPARE(n.GetValue(), QByteArray("250"));
    }

    void intTyping_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<char>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("digit") << QByteArray("12") << '3' << true;
        // Signs cannot be typed even in a range that allows negatives, since AllowedChars is
        // digits and backspace only.
        QTest::newRow("minus") << QByteArray() << '-' << false;
        QTest::newRow("plus") << QByteArray() << '+' << false;
        // "10000" already fills MaxLength 5, so another digit is refused whatever its value.
        QTest::newRow("full: digit") << QByteArray("10000") << '0' << false;
        QTest::newRow("full: backspace") << QByteArray("10000") << '\b' << true;
    }
    void intTyping()
    {
        QFETCH(QByteArray, current);
        QFETCH(char, key);
        QFETCH(bool, allowed);
        LX_INT n(0, 10000, 0);
        QCOMPARE(n.IsKeyAllowed(key, current), allowed);
    }

    // --- LX_FILE and LX_MESSAGE ---

    void fileAndMessageHoldAnyText()
    {
        LX_FILE file;
        QCOMPARE(file.Value, QByteArray("-"));
        QCOMPARE(file.Default, QByteArray("-"));
        QCOMPARE(Cp1251::toUnicode(file.GetHint()), QStringLiteral("имя файла"));
        // The not-set "-" reads as 0 through the base GetInt.
        QCOMPARE(file.GetInt(), 0);
        // Blanks and dots are accepted; file names are not checked against a character set.
        QVERIFY(file.SetValue("greeting 1.wav"));
        QCOMPARE(file.GetValue(), QByteArray("greeting 1.wav"));
        QVERIFY(file.SetValue(""));
        // Empty text restores the default "-".
        QCOMPARE(file.GetValue(), QByteArray("-"));

        LX_MESSAGE message;
        QCOMPARE(message.Value, QByteArray("-"));
        QCOMPARE(message.Default, QByteArray("-"));
        QCOMPARE(Cp1251::toUnicode(message.GetHint()), QStringLiteral("данные сообщения"));
        QVERIFY(message.SetValue("1:77:8000:070815103000"));
        // Text is stored and shown unchanged, without the quoting LX_STR applies.
        QCOMPARE(message.GetText(), QByteArray("1:77:8000:070815103000"));
    }
};

// Builds main around a QCoreApplication; these tests need no GUI application object.
QTEST_GUILESS_MAIN(tst_model_value_types)
#include "tst_model_value_types.moc"
