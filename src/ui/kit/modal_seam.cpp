/*
 * Routes every modal dialog and file dialog through a replaceable hook. When a test has installed
 * an answerer or chooser, run() and choose() hand the request to it; otherwise they show the real
 * Qt dialog. Each install() swaps the file-local hook and returns the one it replaced, so a caller
 * can put that one back. qtFilter() turns pipe-separated filters into Qt's ";;" form for
 * FileDialogRequest::filter.
 */
#include "ui/kit/modal_seam.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QStringList>

namespace {
// Empty by default; while it stays empty, run() falls through to exec().
ModalSeam::Answerer g_answerer;
FileDialogSeam::Chooser g_chooser;
} // namespace

int ModalSeam::run(QDialog& dialog)
{
    if (g_answerer)
        return g_answerer(dialog);
    // A box shown in the middle of an operation (its error message) is answered with the
    // ordinary pointer, not the operation's wait cursor.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Only an override cursor that is already in place gets covered and later restored, so the
    // stack of override cursors ends as it began.
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return result;
}

ModalSeam::Answerer ModalSeam::install(Answerer answerer)
{
    // Moving the old hook out lets the caller hand it back to install() later and restore the
    // earlier behaviour.
    Answerer previous = std::move(g_answerer);
    g_answerer = std::move(answerer);
    return previous;
}

QString FileDialogSeam::choose(QWidget* parent, const FileDialogRequest& request)
{
    if (g_chooser)
        return g_chooser(request);
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    // Save accepts a name that does not exist yet; Open insists on an existing file.
    if (request.kind == FileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled dialog and an accepted one with no selection both give empty text, which callers
    // read as cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

FileDialogSeam::Chooser FileDialogSeam::install(Chooser chooser)
{
    Chooser previous = std::move(g_chooser);
    g_chooser = std::move(chooser);
    return previous;
}

QString FileDialogSeam::qtFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read in pairs, and a trailing description without its mask is dropped. Example:
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the masks from the parentheses; the description keeps its own text.
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in ")" is taken to carry its masks, so no second mask
        // list is appended. For example, "A (*.a)|*.a" stays "A (*.a)".
        if (parts[i].trimmed().endsWith(QLatin1Char(')')))
            entries.append(parts[i]);
        else
            entries.append(parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}
