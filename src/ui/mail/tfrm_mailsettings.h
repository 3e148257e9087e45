#pragma once

#include <QDialog>
#include <QList>

class LX_RECORD;
class LX_TABLE_MAILACCESS;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The device settings of one mailbox ("Настройки почтового ящика"): four pages of text fields,
// a check box and choices, each showing its record's value with the record's description as
// its hint; typing is filtered by the record's value. On OK the six checked text fields are
// validated; each refused one is reported ("Недопустимое значение поля <" + description + ">")
// and the dialog comes back with what was typed until every field passes or the user cancels.
class Tfrm_mailsettings : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_mailsettings(QWidget* parent = nullptr);

    // Shows the dialog for `table` until its fields pass or it is cancelled; on OK sets the
    // records (not "MaxSizeMin" and "MaxMsgs") and answers true. Cancel changes nothing.
    bool edit(LX_TABLE_MAILACCESS& table);

    QTabWidget* pc_Settings = nullptr;
    // "Основные"
    QLineEdit* me_MaxSizeMin = nullptr;
    QLineEdit* me_MaxMsgs = nullptr;
    QLineEdit* me_DaysToKeep = nullptr;
    QCheckBox* ch_AutoRemoveOld = nullptr;
    QGroupBox* rg_ReverseOrder = nullptr;
    // "Приветствие"
    QLineEdit* me_Greet = nullptr;
    QWidget* mp_Greet = nullptr;
    QPushButton* btn_GreetBrowse = nullptr;
    QPushButton* btn_GreetClear = nullptr;
    QGroupBox* rg_AlwaysPlayGreeting = nullptr;
    // "Оповещения"
    QGroupBox* rg_AnnounceMode = nullptr;
    QLineEdit* me_AnnouncePeriodMin = nullptr;
    QLineEdit* me_AnnounceWaitRings = nullptr;
    QLineEdit* me_AnnouncePhone = nullptr;
    // "Переадресация звонков"
    QGroupBox* rg_CallFwdMode = nullptr;
    QLineEdit* me_CallFwdWaitRings = nullptr;
    QLineEdit* me_CallFwdNum = nullptr;

    QPushButton* bt_OK = nullptr;
    QPushButton* bt_Cancel = nullptr;

    // The text box that edits the record `key` ("DaysToKeep", ...), or null.
    QLineEdit* textBox(const QByteArray& key) const;
    // The choice group that edits `key`, or null.
    QButtonGroup* choiceGroup(const QByteArray& key) const;

protected:
    // Reports one refused field; a box titled "Ошибка" with one OK button.
    virtual void reportInvalidField(const QByteArray& description);

private:
    struct TextField {
        QByteArray key;
        QLineEdit* box = nullptr;
        bool validated = false;
        bool stored = false;
    };
    struct ChoiceField {
        QByteArray key;
        QButtonGroup* group = nullptr;
    };

    QLineEdit* addText(
        QWidget* page, const QString& label, const QByteArray& key, bool validated, bool stored);
    QGroupBox* addChoice(
        QWidget* page, const QString& title, const QByteArray& key, const QStringList& items);
    void load(LX_TABLE_MAILACCESS& table);
    bool validate(LX_TABLE_MAILACCESS& table);
    void store(LX_TABLE_MAILACCESS& table);

    QList<TextField> m_texts;
    QList<ChoiceField> m_choices;
};
