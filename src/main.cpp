/*
 * Starts the application. It names it, reads the settings folder from the command line and ends
 * quietly when another instance already holds the claim. Otherwise it shows the start-up window,
 * which a later launch's activation request brings forward.
 */
#include "data/screens/screen_prompts.h"
#include "shell/deployment_settings.h"
#include "shell/installed_files.h"
#include "shell/screens/application_style.h"
#include "shell/screens/single_instance.h"
#include "shell/screens/start_up_window.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace pension;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("pension-office"));
    QApplication::setApplicationName(QStringLiteral("pension-office"));
    app::setUpApplication(application);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"),
        QStringLiteral("Folder of id.txt, connection.ini and the other settings files."),
        QStringLiteral("folder"), app::defaultSettingsFolder());
    parser.addOption(settingsOption);
    // process() ends the program itself for --help or an unknown option, so nothing below runs in
    // those cases.
    parser.process(application);

    app::SingleInstance instance(QApplication::applicationFilePath());
    // A launch that cannot claim the instance ends at once with status 0, before any window or
    // database work starts.
    if (!instance.claim())
        return 0;

    app::StartUpWindow window(parser.value(settingsOption),
                              app::backgroundGalleryFolder(QApplication::applicationDirPath()),
                              data::ScreenPrompts::standard());
    // A later launch's request raises this window rather than opening a second one.
    QObject::connect(&instance, &app::SingleInstance::activationRequested, &window,
                     &app::StartUpWindow::bringForward);
    window.show();
    return application.exec();
}
