#include "program_start.h"

#include "download/leftover_files.h"
#include "features/desktop/desktop_start.h"
#include "font_warmup.h"
#include "platform/app_config.h"
#include "platform/heap_keeper.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>

#include <clocale>
#include <sqlite3.h>

namespace lumora {

void prepareProgramProcess()
{
    HeapKeeper::limitArenas();
    warmFontConfiguration();
}

void describeProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("lumora"));
    QCoreApplication::setOrganizationName(QStringLiteral("lumora"));
    QCoreApplication::setApplicationVersion(AppConfig::version());
}

void prepareProgramStart(QGuiApplication &app)
{
    describeProgram();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lumora"));
    prepareDesktopStart(app);

    // SQLite is loaded and checked once before anything opens the database.
    sqlite3 *probe = nullptr;
    if (sqlite3_open(":memory:", &probe) == SQLITE_OK)
        sqlite3_close(probe);

    // libmpv parses numbers with the C library and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");

    // Before anything reads the folders: what an interrupted run left behind.
    LeftoverFiles::cleanAtStart();

    // The interface is Bulgarian text throughout; dates and numbers follow
    // the one locale the window supports.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

} // namespace lumora
