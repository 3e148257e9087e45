#pragma once

#include <QPointer>
#include <QByteArray>
#include <QDialog>

class QLabel;
class QPushButton;

// Button results of the program's message boxes (the usual modal results).
namespace ModalResult {
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
} // namespace ModalResult

// The common frame of the three message boxes: a picture, the centred word-wrapped text
// `lbl_Text` and a row of buttons, each closing the box with its result.
class MessageBoxBase : public QDialog {
    Q_OBJECT
public:
    QLabel* lbl_Text = nullptr;
    // The text (cp1251), the focus on `focusButton`, shown modally through the modal seam.
    int showText(const QByteArray& text, QPushButton* focusButton);

protected:
    MessageBoxBase(const QString& title, bool stopPicture, QWidget* parent);
    QPushButton* addButton(const QString& caption, int result);
    // The window's close button answers Cancel.
    void reject() override;

private:
    class QHBoxLayout* m_buttons = nullptr;
};

// "Предупреждение" with "Да", "Нет", "Отмена"; the focus on "Нет"; Escape answers "Нет".
class Tfrm_msg_warn_query : public MessageBoxBase {
    Q_OBJECT
public:
    explicit Tfrm_msg_warn_query(QWidget* parent = nullptr);
    // 6, 7 or 2.
    int Ask(const QByteArray& text);

    QPushButton* btn_Yes;
    QPushButton* btn_No;
    QPushButton* btn_Cancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Предупреждение" with "Да", "Нет", "Да - для всех", "Нет - для всех", "Отмена"; the focus
// on "Нет"; Escape answers "Нет".
class Tfrm_msg_warn_query_all : public MessageBoxBase {
    Q_OBJECT
public:
    explicit Tfrm_msg_warn_query_all(QWidget* parent = nullptr);
    // 6, 7, 10, 9 or 2.
    int Ask(const QByteArray& text);

    QPushButton* btn_Yes;
    QPushButton* btn_No;
    QPushButton* btn_YesToAll;
    QPushButton* btn_NoToAll;
    QPushButton* btn_Cancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Ошибка" with "Остановить", "Повторить", "Пропустить" and a hidden, disabled "Отмена"; the
// focus on "Остановить"; Escape answers nothing (the hidden button cannot answer).
class Tfrm_msg_err_ari : public MessageBoxBase {
    Q_OBJECT
public:
    explicit Tfrm_msg_err_ari(QWidget* parent = nullptr);
    // 3, 4 or 5; 2 when closed by the window's close button. Without `allowSkip`, "Пропустить"
    // is shown but disabled.
    int Ask(const QByteArray& text, bool allowSkip = true);

    QPushButton* btn_Abort;
    QPushButton* btn_Retry;
    QPushButton* btn_Ignore;
    QPushButton* btn_Cancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The global instances, created at start (null before).
extern QPointer<Tfrm_msg_warn_query> frm_msg_warn_query;
extern QPointer<Tfrm_msg_warn_query_all> frm_msg_warn_query_all;
extern QPointer<Tfrm_msg_err_ari> frm_msg_err_ari;

// The boxes as functions of the text; each creates its window on first use when start-up has
// not. Texts are cp1251.
int MsgWarnQuery(const QByteArray& text);
int MsgWarnQueryAll(const QByteArray& text);
int MsgErrAri(const QByteArray& text, bool allowSkip = true);
