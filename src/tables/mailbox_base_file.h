#pragma once

#include <QString>
#include <memory>

class LX_MAILACCESS_BASE;

// Loading, saving and importing the mailbox base. The main window owns the open base; these
// build a new one or write one out, and leave the window's state to the caller.

// "База ящиков: " + the name of `path` without its folder.
QByteArray MailAccessBaseDescription(const QString& path);

// An empty mailbox base for the current device model, captioned `description`.
std::unique_ptr<LX_MAILACCESS_BASE> NewMailAccessBase(const QByteArray& description);

// Reads the mailbox-base file at `path`: one mailbox per section, sections in text order. A file
// that does not exist gives an empty base. A value the file holds that its record refuses
// raises LX_ERROR.
std::unique_ptr<LX_MAILACCESS_BASE> LoadMailAccessBase(const QString& path);

// Writes `base` into the file at `path`: the file is read first (a missing file counts as
// empty), every mailbox writes its "isVisible" line and its stored records into its section,
// and the file is written back whole, through a temporary file. Sections and keys the base does
// not write stay as they were; two mailboxes of the same name share one section. False, with
// the reason in `error` when given, when the file could not be written; it is then unchanged.
bool SaveMailAccessBase(LX_MAILACCESS_BASE& base, const QString& path, QString* error = nullptr);

// Takes the mailboxes in use from the settings base at `settingsFile`: its MAILBOX tables,
// as many as the current model has, each with an owner number becoming a mailbox named after
// that number with the owner number and the password copied and everything else at its
// default. The new base is captioned after the settings file. A stored value that its record
// refuses raises LX_ERROR.
std::unique_ptr<LX_MAILACCESS_BASE> ImportMailAccessBase(const QString& settingsFile);
