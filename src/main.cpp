/*
 * Starts the program in one of two ways. When an argument asks for help, the version or a Bible
 * import, a QCoreApplication handles it and the process ends. Otherwise the window is built under
 * a QGuiApplication and runs until the event loop stops.
 */
#include "importer/bible_import.h"
#include "platform/device_type.h"
#include "program_start.h"
#include "program_window.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the statically linked QML plugin by name, so that the linker keeps it.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

using namespace lumora;

namespace {

// Both paths of main share these options, so --help also lists --tv.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Lumora: аудио Библия, хваление и музикален фон"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("tv"), QStringLiteral("Answer the device channel as a television set.")});
    parser.addOption({QStringLiteral("import-bible"),
                      QStringLiteral("Convert a Bible (a folder of USFM files, or an OSIS file) into your own text, "
                                     "which then takes the place of the shipped one."),
                      QStringLiteral("source")});
}

// --help and --version must work without a display.
bool wantsTextOnly(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // The prefix test also accepts the joined form "--import-bible=folder".
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "--version" || a == "-v"
            || a.startsWith("--import-bible"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Decided from the raw arguments, because the parser needs an application object and its kind
    // is not chosen yet.
    if (wantsTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeProgram();
        QCommandLineParser parser;
        addOptions(parser);
        // For help, version or an unknown option, process() prints its text and exits the process
        // itself.
        parser.process(app);
        if (parser.isSet(QStringLiteral("import-bible")))
            return runBibleImport(parser.value(QStringLiteral("import-bible")));
        return 0;
    }

    prepareProgramProcess();
    QGuiApplication app(argc, argv);
    prepareProgramStart(app);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);

    // Must come before the window is built, which reads the stored device type.
    DeviceInfo::init(desktopDeviceChannel(parser.isSet(QStringLiteral("tv"))));

    // The process-wide services (database, settings, pCloud client, download
    // runner, the one playback handler and both engines), the window's state
    // and the window live as long as main.
    ProgramWindow program(DeviceInfo::storedType() == DeviceType::tv);
    return app.exec();
}
