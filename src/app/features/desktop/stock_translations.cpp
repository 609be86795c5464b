/*
 * Loads Bulgarian translation catalogues into the application and counts those that took hold. The
 * two Qt catalogues go first, and the ones that fail are gathered into a single log line; the
 * built-in one follows. Qt searches the translator installed last first, so the built-in texts win
 * where both have one.
 */
#include "stock_translations.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace lumora {

namespace {

// The interface is Bulgarian whatever the user's locale says.
const QLocale kBulgarian(QLocale::Bulgarian, QLocale::Bulgaria);

bool install(QCoreApplication &app, const QString &name, const QString &dir)
{
    // installTranslator takes no ownership, so the application as parent keeps the translator
    // alive after this returns.
    auto *translator = new QTranslator(&app);
    // Qt tries names from the locale, such as qtbase_bg.qm, in dir.
    if (!translator->load(kBulgarian, name, QStringLiteral("_"), dir)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace

int installStockTranslations(QCoreApplication &app, const QString &qtTranslationsDir)
{
    int installed = 0;
    QStringList missing;
    for (const QString &name : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        if (install(app, name, qtTranslationsDir))
            ++installed;
        else
            missing.append(name);
    }
    if (!missing.isEmpty())
        logLine(QStringLiteral("[Desktop] Няма български превод на Qt (%1) в %2")
                    .arg(missing.join(QStringLiteral(", ")), qtTranslationsDir));
    // The project's own catalogue is built into the program.
    if (install(app, QStringLiteral("stock_dialogs"), QStringLiteral(":/i18n")))
        ++installed;
    return installed;
}

int installStockTranslations(QCoreApplication &app)
{
    return installStockTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace lumora
