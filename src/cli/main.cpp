#include "cli/command.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pension-office"));
    QCoreApplication::setOrganizationName(QStringLiteral("pension-office"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return pension::cli::runCommandLine(app.arguments().mid(1), out, err);
}
