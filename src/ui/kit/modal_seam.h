#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every modal window of the program (message boxes, small dialogs) is shown through run(): by
// default it is QDialog::exec(). Tests install an answerer that gets the dialog (already filled,
// focus set) and answers the result instead of waiting for a person, so no test hangs on a box.
namespace ModalSeam {

using Answerer = std::function<int(QDialog& dialog)>;

// Shows `dialog` modally and answers its result.
int run(QDialog& dialog);

// Installs `answerer` (an empty one restores exec()) and returns the previous one.
Answerer install(Answerer answerer);

} // namespace ModalSeam

// The file dialogs of the program. By default QFileDialog; tests install a chooser that answers
// a path (empty: cancelled) and sees the title, the filter and the default suffix asked for.
struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString title;
    QString directory;
    // Qt filter text, entries separated by ";;".
    QString filter;
    // Save only: the extension added to a name given without one; the dialog asks before an
    // existing file is overwritten.
    QString defaultSuffix;
};

namespace FileDialogSeam {

using Chooser = std::function<QString(const FileDialogRequest& request)>;

// The chosen file, or empty text when the dialog was cancelled.
QString choose(QWidget* parent, const FileDialogRequest& request);
Chooser install(Chooser chooser);

// A filter as the device-model table and the dialogs write it ("text|mask|text|mask") turned
// into Qt's form ("text (mask);;text (mask)").
QString qtFilter(const QString& pipeFilter);

} // namespace FileDialogSeam
