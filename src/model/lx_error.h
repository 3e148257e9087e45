#pragma once

#include <QByteArray>
#include <exception>

// The error a value type raises from Validate. It carries the (cp1251) message that the
// record setters show with the record's key and caption.
class LX_ERROR : public std::exception {
public:
    explicit LX_ERROR(QByteArray message) : m_message(std::move(message)) {}
    const QByteArray& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
};
