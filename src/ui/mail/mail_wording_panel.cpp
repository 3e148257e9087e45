/*
 * Edits the subject and body templates of a voice-message letter and shows a live example. Each
 * edit of either field reruns updatePreview. That shows the first problem MailWording reports, in
 * red, or else the subject and body built from MailWording's sample facts. problem checks the
 * subject before the body, so a subject fault hides any body fault. load sets both fields and
 * refreshes the example.
 */
#include "ui/mail/mail_wording_panel.h"

#include "mail/mail_wording.h"
#include "model/cp1251.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

MailWordingPanel::MailWordingPanel(QWidget* parent)
    : QGroupBox(U("Текст письма с сообщением"), parent)
{
    setObjectName(QStringLiteral("pnl_Wording"));
    auto* form = new QFormLayout(this);
    me_SubjectTemplate = new QLineEdit(this);
    me_SubjectTemplate->setObjectName(QStringLiteral("me_SubjectTemplate"));
    me_SubjectTemplate->setPlaceholderText(U("Голосовое сообщение на ящик {owner} в {when}"));
    form->addRow(U("Тема:"), me_SubjectTemplate);
    me_BodyTemplate = new QPlainTextEdit(this);
    me_BodyTemplate->setObjectName(QStringLiteral("me_BodyTemplate"));
    me_BodyTemplate->setPlaceholderText(U("Пусто: письмо без текста"));
    me_BodyTemplate->setTabChangesFocus(true);
    me_BodyTemplate->setMaximumHeight(90);
    form->addRow(U("Текст:"), me_BodyTemplate);
    QStringList fields;
    // Each field name from MailWording is shown in braces, so "owner" becomes "{owner}".
    for (const QString& name : MailWording::fieldNames())
        fields.append(QLatin1Char('{') + name + QLatin1Char('}'));
    auto* help = new QLabel(U("Поля: ") + fields.join(QLatin1Char(' ')), this);
    help->setToolTip(U("{owner} номер ящика, {date} дата, {time} время, {when} дата и время как в обычной "
                       "теме, {duration} длительность, {file} имя файла, {device} модель устройства"));
    form->addRow(help);
    lbl_Preview = new QLabel(this);
    lbl_Preview->setObjectName(QStringLiteral("lbl_Preview"));
    lbl_Preview->setWordWrap(true);
    // Plain text, so template text containing tags is shown as typed rather than read as markup.
    lbl_Preview->setTextFormat(Qt::PlainText);
    form->addRow(U("Пример:"), lbl_Preview);
    connect(me_SubjectTemplate, &QLineEdit::textChanged, this, &MailWordingPanel::updatePreview);
    connect(me_BodyTemplate, &QPlainTextEdit::textChanged, this, &MailWordingPanel::updatePreview);
    // The example is filled before any edit, so it matches the empty fields from the start.
    updatePreview();
}

void MailWordingPanel::load(const QString& subjectTemplate, const QString& bodyTemplate)
{
    me_SubjectTemplate->setText(subjectTemplate);
    me_BodyTemplate->setPlainText(bodyTemplate);
    updatePreview();
}

QString MailWordingPanel::subjectTemplate() const
{
    return me_SubjectTemplate->text();
}

QString MailWordingPanel::bodyTemplate() const
{
    return me_BodyTemplate->toPlainText();
}

QString MailWordingPanel::problem() const
{
    // The first fault found is answered, prefixed with the field it belongs to; empty means both
    // templates pass.
    const QString subject = MailWording::subjectProblem(subjectTemplate());
    if (!subject.isEmpty())
        return U("Тема: ") + subject;
    const QString body = MailWording::bodyProblem(bodyTemplate());
    return body.isEmpty() ? QString() : U("Текст: ") + body;
}

void MailWordingPanel::updatePreview()
{
    const QString fault = problem();
    if (!fault.isEmpty()) {
        lbl_Preview->setStyleSheet(QStringLiteral("color: #b00000;"));
        lbl_Preview->setText(fault);
        return;
    }
    // The red style is cleared, so a fixed template shows its example in the normal colour.
    lbl_Preview->setStyleSheet(QString());
    const MailWording wording(subjectTemplate(), bodyTemplate());
    const VoiceMessageFacts sample = MailWording::sampleFacts();
    const QString body = wording.body(sample);
    lbl_Preview->setText(
        Cp1251::toUnicode(wording.subject(sample)) + (body.isEmpty() ? QString() : U("\n\n") + body));
}
