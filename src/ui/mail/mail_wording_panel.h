#pragma once

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The wording of voice-message e-mails in the e-mail settings dialog: the subject and body
// templates, the fields they may use, a preview filled from a sample message, and what is
// wrong with them (an unknown field, a line break in the subject) in place of the preview.
class MailWordingPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit MailWordingPanel(QWidget* parent = nullptr);

    void load(const QString& subjectTemplate, const QString& bodyTemplate);
    QString subjectTemplate() const;
    QString bodyTemplate() const;
    // The first fault of the templates; empty when they may be stored.
    QString problem() const;

    QLineEdit* me_SubjectTemplate;
    QPlainTextEdit* me_BodyTemplate;
    QLabel* lbl_Preview;

private:
    void updatePreview();
};
