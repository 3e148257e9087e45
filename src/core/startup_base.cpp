/*
 * Takes the first argument resolved against the working directory and cleaned, so "../b.lmb" from
 * "/srv/x" gives "/srv/b.lmb"; otherwise the remembered base as it stands.
 */
#include "core/startup_base.h"

#include <QDir>

QString ChooseStartupBase(
    const QStringList& userArguments, const QString& autoModeBase, const QString& workingDir)
{
    if (!userArguments.isEmpty() && !userArguments.first().isEmpty())
        return QDir::cleanPath(QDir(workingDir).absoluteFilePath(userArguments.first()));
    return autoModeBase;
}

QString ChooseStartupBase(const QStringList& userArguments, const QString& autoModeBase)
{
    return ChooseStartupBase(userArguments, autoModeBase, QDir::currentPath());
}
