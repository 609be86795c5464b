#include "desktop_start.h"

#include "lumora_config.h"
#include "stock_translations.h"

#include <QGuiApplication>
#include <QIcon>

namespace lumora {

void prepareDesktopStart(QGuiApplication &app)
{
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMORA_APP_ID));
    // The installed icon theme's copy when there is one (it has the sizes the
    // desktop drew for the launcher), else the one built into the program.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(LUMORA_APP_ID), QIcon(QStringLiteral(":/icons/" LUMORA_APP_ID ".svg"))));
    installStockTranslations(app);
}

} // namespace lumora
