#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// One voice message as the wording of its e-mail speaks of it (texts cp1251).
struct VoiceMessageFacts {
    QByteArray owner; // the mailbox's owner number
    QByteArray when; // the date text of the usual subject: "h:nn" for today, else "dd.mm.yyyy h:nn"
    QByteArray file; // the attachment's name ("070315143005-1m00s-ABC.wav")
    QByteArray device; // the device model's name; empty: the current model's
};

// "Голосовое сообщение на ящик " + owner + " в " + date text (cp1251): the usual subject.
QByteArray voiceMessageSubject(const QByteArray& owner, const QByteArray& dateText);

// The subject and body of a voice-message e-mail, from the templates "EmailSubjectTemplate" and
// "EmailBodyTemplate". A template is text with fields in braces:
//   {owner} the mailbox's owner number      {when} the date text of the usual subject
//   {date} the recording's date dd.mm.yyyy  {time} its time h:nn
//   {duration} its length m:ss, as the access window shows it
//   {file} the attachment's name            {device} the device model's name
// Date, time and duration come from the message's file name (its time stamp and length);
// a name without them gives "<Неизвестная дата>", an empty time and "0:00".
//
// An empty subject template gives the usual subject, an empty body template the usual empty
// body. A field's value never brings a line break into the subject: control characters there
// become spaces (a subject template holding a line break is refused when it is set).
class MailWording {
public:
    MailWording() = default;
    MailWording(QString subjectTemplate, QString bodyTemplate);

    const QString& subjectTemplate() const { return m_subject; }
    const QString& bodyTemplate() const { return m_body; }
    // Both templates empty: the e-mail reads as it always did.
    bool isUsual() const { return m_subject.isEmpty() && m_body.isEmpty(); }

    // cp1251 for the sender.
    QByteArray subject(const VoiceMessageFacts& facts) const;
    // Empty for the usual empty body.
    QString body(const VoiceMessageFacts& facts) const;

    // The field names, in the order above.
    static const QStringList& fieldNames();
    // `text` with every known field replaced; anything else stays as written.
    static QString fill(const QString& text, const VoiceMessageFacts& facts);
    // What is wrong with a template, for the person editing it; empty when nothing. An unknown
    // field ("Неизвестное поле {name}"), and in a subject a line break.
    static QString subjectProblem(const QString& text);
    static QString bodyProblem(const QString& text);

    // A message to fill a preview with.
    static VoiceMessageFacts sampleFacts();
    // The facts behind a usual subject and the attachment's name; nothing when `subject` is not
    // one (a test message, a notice).
    static std::optional<VoiceMessageFacts> factsOfSubject(const QByteArray& subject, const QByteArray& file);

private:
    QString m_subject;
    QString m_body;
};
