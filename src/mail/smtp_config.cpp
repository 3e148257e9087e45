/*
 * Builds a SmtpConfig from the stored settings, one field per setting. caFile and timeoutMs are
 * not read here, so they keep their defaults: empty and 60000 ms. The audio setting is converted
 * through EmailAudio::fromSetting.
 */
#include "mail/smtp_config.h"

#include "core/stored_settings.h"

SmtpConfig SmtpConfig::fromSettings(const StoredSettings& settings)
{
    SmtpConfig config;
    config.host = settings.smtpHost();
    config.port = settings.smtpPort();
    config.userID = settings.smtpUserID();
    config.fromName = settings.smtpFromName();
    config.fromAddress = settings.smtpFromAddress();
    config.security = settings.smtpSecurity();
    config.login = settings.smtpLogin();
    config.subjectTemplate = settings.emailSubjectTemplate();
    config.bodyTemplate = settings.emailBodyTemplate();
    config.audioFormat = EmailAudio::fromSetting(settings.emailAudioFormat());
    return config;
}
