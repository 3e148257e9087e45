#include "link/quit_answer.h"

// When the console has answered the quit string in full.
//
// The log-in sends "6\r quit\r" without knowing the console's state, and every state answers
// each of the two lines with text that ends in a prompt:
//
// - command level (settings or mailbox console): "6" is a word of its own (an unknown command,
//   or the last argument of a command left half-typed) and is answered up to a "#"; "quit" ends
//   the session (also a half-typed command) and answers "OK", a line end and "Password: ".
//   Complete: the text ends in "Password: " with the status word "OK" right before it (blanks
//   and line ends between). Nothing else puts "OK" there: the password prompt refuses with
//   "ERROR" or "BUSY", and the diagnostic records stand in braces.
// - password prompt: "6" is a wrong password, answered "ERROR" (or "BUSY" while the device is
//   busy) and "Password: "; "quit" is answered with "Password: " again (a console that refused
//   it as well would answer "ERROR" and "Password: ").
// - diagnostic menu: "6\r" is echoed and leaves the menu with "Password: "; "quit" is then typed
//   at the password prompt as above.
//   Complete, in both: the text ends in a second "Password: ", and the stretch before the first
//   of the two (back to any prompt before it) holds the reply to "6": "ERROR", "BUSY" or the
//   menu's echo "6\r".
//
// The reply to "6" is required because a prompt left over from the session before (the tail of
// its quit, which stops reading at "OK") can still arrive after the log-in has purged the line.
// Counted as the first prompt, it would end the collecting before the refusal of "6" arrived,
// and that refusal would then be taken for the answer to the password. A left-over prompt has no
// such reply before it and does not count.
//
// Anything else is not proved complete and the log-in collects for its whole time limit: a
// silent console, text after the last prompt, a menu choice left half-typed (the menu then
// answers both lines with its own prompt "Your choice: " and never with "Password: "), or a
// console that answers in some other way.

namespace {

constexpr QByteArrayView kPrompt = "Password: ";

bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

// "OK" as a word of its own, then only blanks and line ends up to `end`.
bool okStandsBefore(QByteArrayView text, qsizetype end)
{
    qsizetype i = end;
    while (i > 0 && isBlankOrControl(text.at(i - 1)))
        --i;
    if (i < 2 || text.sliced(i - 2, 2) != QByteArrayView("OK"))
        return false;
    return i == 2 || isBlankOrControl(text.at(i - 3));
}

bool holdsReplyToSix(QByteArrayView stretch)
{
    return stretch.contains(QByteArrayView("ERROR")) || stretch.contains(QByteArrayView("BUSY"))
        || stretch.contains(QByteArrayView("6\r"));
}

} // namespace

bool QuitAnswerComplete(QByteArrayView received)
{
    if (!received.endsWith(kPrompt))
        return false;
    const qsizetype last = received.size() - kPrompt.size();
    if (okStandsBefore(received, last))
        return true;
    const qsizetype first = received.first(last).lastIndexOf(kPrompt);
    if (first < 0)
        return false;
    const qsizetype before = received.first(first).lastIndexOf(kPrompt);
    const qsizetype from = before < 0 ? 0 : before + kPrompt.size();
    return holdsReplyToSix(received.sliced(from, first - from));
}
