#pragma once

#include <QString>

class QCoreApplication;

namespace lumora {

// Makes Qt's own texts (the buttons and labels of the stock file and folder
// pickers, message boxes, text-field menus) speak Bulgarian like the rest of
// the window: Qt's Bulgarian catalogues from qtTranslationsDir, and the
// project's catalogue for the few labels they lack. A missing catalogue is
// logged once and leaves those texts in English. Returns how many catalogues
// were installed.
int installStockTranslations(QCoreApplication &app, const QString &qtTranslationsDir);
// The same, from the folder where this Qt keeps its catalogues.
int installStockTranslations(QCoreApplication &app);

} // namespace lumora
