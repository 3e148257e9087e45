/*
 * Sets the Qt application and organization names, drops the program name and hands the remaining
 * words to lirexctl::run, whose result is the exit status.
 */
#include "ctl/commands.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lirex"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brask"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return lirexctl::run(args);
}
