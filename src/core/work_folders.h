#pragma once

#include <QString>

// Where the per-user temp folder comes from.
struct TempFolderSources {
    // The per-user TEMP text before expansion of its %NAME% references (the environment
    // variable TEMP).
    QString tempText;
    // Used when the expanded text is empty: $TMPDIR, else the system's temp location.
    QString systemTemp;
    // The program's per-user data folder, which holds the fallback "Temp/" folder.
    QString dataFolder;

    static TempFolderSources fromEnvironment();
};

// The two working folders of the program. Every path they answer ends in "/".
//
// The temp folder holds messages while they are downloaded, converted and handled; it is the
// private folder "lirex-<uid>/" under the per-user TEMP text, emptied at every start. A folder
// of that name that is a symbolic link, is not a folder, is owned by someone else, or whose
// wider permissions cannot be narrowed to the owner, is not used: the temp folder is then
// "Temp/" in the program's data folder.
//
// The Unsent folder holds e-mails that could not be sent; it is created when missing and
// never emptied here.
class WorkFolders {
public:
    // The program's per-user data folder ("Brask/Lirex/" in the user's data location).
    static QString dataFolder();

    // Chooses, creates or empties the temp folder and answers its path. When even the
    // fallback cannot be prepared its path is still answered; later file operations in it
    // fail with their own messages.
    static QString PrepareTempFolder(const TempFolderSources& sources);
    static QString PrepareTempFolder() { return PrepareTempFolder(TempFolderSources::fromEnvironment()); }

    // "Unsent/" in `dataFolder` (by default the program's data folder), created when missing.
    static QString PrepareUnsentFolder(const QString& dataFolder = QString());

    // Creates the folder `path` when missing (its missing parents as well) and keeps it
    // private: mode 0700, narrowed when it is this user's and wider. The data folder holds
    // the delivery ledger, the health record and the parked messages, which are nobody
    // else's to read. False when the folder cannot be made or is not this user's own folder.
    static bool PrepareDataFolder(const QString& path = dataFolder());

    // Makes the entries of the folder `path` durable: a file just renamed into it (a kept
    // message) survives a power loss once this answers true. A file system that cannot sync a
    // folder counts as done; any other failure answers false.
    static bool SyncFolder(const QString& path);

    // Whether `path` is a private folder of this user as it stands: a folder (not a symbolic
    // link to one), owned by this user, with no access for group or others. Nothing is
    // changed. When not, `problem` (if given) says why in a few Russian words (cp1251).
    static bool IsPrivateFolder(const QString& path, QByteArray* problem = nullptr);

    // Makes `path` a private folder of this user (created with mode 0700 when missing, one
    // level only) and empties it. Answers false, touching nothing, when `path` is a symbolic
    // link, not a folder, owned by another user, or its permissions cannot be set to 0700.
    static bool PreparePrivateFolder(const QString& path);

    // Deletes everything inside the folder `path`, hidden entries and folders without write
    // permission included. A symbolic link is removed itself and never followed, so nothing
    // outside the folder is touched. Failures to delete are ignored.
    static void EmptyFolder(const QString& path);
};
