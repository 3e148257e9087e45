/*
 * Fills the user's subject and body templates of a voice message e-mail with the message's facts,
 * checks templates for unknown fields, and reads the facts back from a default subject. Fields are
 * names in braces. Date, time and duration come from parsing the message file name; the other
 * fields come straight from VoiceMessageFacts. An empty template falls back: the subject to
 * voiceMessageSubject, the body to nothing.
 */
#include "mail/mail_wording.h"

#include "model/cp1251.h"
#include "model/current_model.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace {

const char kSubjectStart[] = "Голосовое сообщение на ящик ";
const char kSubjectJoin[] = " в ";

// A field in braces: a name without braces or line breaks.
const QRegularExpression& fieldPattern()
{
    // Braces inside a field are not allowed, so in "{a{b}" only "{b}" matches.
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}\\r\\n]*)\\}"));
    return pattern;
}

// Date, time and duration from a message's file name: "yymmddhhmmss-<m>m<ss>s-...".
struct NameParts {
    QString date = QString::fromUtf8("<Неизвестная дата>");
    QString time;
    QString duration = QStringLiteral("0:00");
};

// Example: "070315143005-1m00s-77.wav" gives the date 15.03.2007, the time 14:30 and the duration
// 1:00. A stamp that is no real date leaves the unknown-date text and an empty time, yet the
// duration is still taken.
NameParts partsOf(const QString& file)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{12})-(\\d+)m(\\d{2})s-"));
    NameParts parts;
    const QRegularExpressionMatch match = pattern.match(file);
    if (!match.hasMatch())
        return parts;
    const QString stamp = match.captured(1);
    const auto field = [&](int i) { return stamp.mid(i * 2, 2).toInt(); };
    const QDate date(2000 + field(0), field(1), field(2));
    const QTime time(field(3), field(4), field(5));
    if (date.isValid() && time.isValid()) {
        parts.date = QString::asprintf("%02d.%02d.%04d", date.day(), date.month(), date.year());
        parts.time = QString::asprintf("%d:%02d", time.hour(), time.minute());
    }
    parts.duration = match.captured(2) + QLatin1Char(':') + match.captured(3);
    return parts;
}

// Returns the first unknown field with its braces, or an empty text when every field is known.
QString problemOf(const QString& text)
{
    QRegularExpressionMatchIterator it = fieldPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!MailWording::fieldNames().contains(match.captured(1)))
            return QString::fromUtf8("Неизвестное поле ") + match.captured(0);
    }
    return {};
}

} // namespace

QByteArray voiceMessageSubject(const QByteArray& owner, const QByteArray& dateText)
{
    return CP(kSubjectStart) + owner + CP(kSubjectJoin) + dateText;
}

MailWording::MailWording(QString subjectTemplate, QString bodyTemplate)
    : m_subject(std::move(subjectTemplate))
    , m_body(std::move(bodyTemplate))
{
}

const QStringList& MailWording::fieldNames()
{
    static const QStringList names { QStringLiteral("owner"), QStringLiteral("date"), QStringLiteral("time"),
        QStringLiteral("when"), QStringLiteral("duration"), QStringLiteral("file"),
        QStringLiteral("device") };
    return names;
}

QString MailWording::fill(const QString& text, const VoiceMessageFacts& facts)
{
    const QString file = Cp1251::toUnicode(facts.file);
    const NameParts parts = partsOf(file);
    // A message without a device of its own is described with the current model's caption.
    const QByteArray device = facts.device.isEmpty() ? currentModel().Caption() : facts.device;
    const auto value = [&](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("owner"))
            return Cp1251::toUnicode(facts.owner);
        if (name == QLatin1String("date"))
            return parts.date;
        if (name == QLatin1String("time"))
            return parts.time;
        if (name == QLatin1String("when"))
            return Cp1251::toUnicode(facts.when);
        if (name == QLatin1String("duration"))
            return parts.duration;
        if (name == QLatin1String("file"))
            return file;
        if (name == QLatin1String("device"))
            return Cp1251::toUnicode(device);
        return std::nullopt;
    };
    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = fieldPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<QString> replacement = value(match.captured(1));
        // An unknown field stays in the text as written, braces included.
        if (!replacement)
            continue;
        // Copies the text between the previous field and this one, then appends the value.
        out += text.mid(done, match.capturedStart() - done) + *replacement;
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

QByteArray MailWording::subject(const VoiceMessageFacts& facts) const
{
    if (m_subject.isEmpty())
        return voiceMessageSubject(facts.owner, facts.when);
    QString text = fill(m_subject, facts);
    // Control characters from the template or from a filled value become spaces, so the subject
    // stays one header line.
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return Cp1251::fromUnicode(text);
}

QString MailWording::body(const VoiceMessageFacts& facts) const
{
    return m_body.isEmpty() ? QString() : fill(m_body, facts);
}

QString MailWording::subjectProblem(const QString& text)
{
    // Line breaks make a subject unusable outright; a body may hold them, so it is checked only
    // for fields.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QString::fromUtf8("Тема письма не может содержать перевод строки");
    return problemOf(text);
}

QString MailWording::bodyProblem(const QString& text)
{
    return problemOf(text);
}

VoiceMessageFacts MailWording::sampleFacts()
{
    // Sample facts for previews; the empty device makes fill use the current model's caption.
    return { "25", "15.03.2007 14:30", "070315143005-1m00s-77.wav", {} };
}

// Reverses voiceMessageSubject: the owner is the text between the fixed start and the first " в "
// after it, and the rest is the time text. For example, owner "25" and "15.03.2007 14:30" come
// back as they went in. Any other subject gives nothing.
std::optional<VoiceMessageFacts> MailWording::factsOfSubject(
    const QByteArray& subject, const QByteArray& file)
{
    const QByteArray start = CP(kSubjectStart);
    if (!subject.startsWith(start))
        return std::nullopt;
    const qsizetype join = subject.indexOf(CP(kSubjectJoin), start.size());
    if (join < 0)
        return std::nullopt;
    VoiceMessageFacts facts;
    facts.owner = subject.mid(start.size(), join - start.size());
    facts.when = subject.mid(join + CP(kSubjectJoin).size());
    facts.file = file;
    return facts;
}
