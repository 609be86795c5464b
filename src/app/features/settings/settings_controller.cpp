/*
 * Keeps the settings page's chosen picture and turns the sleep timer's state into a line of text.
 * attach copies the stored background once and passes timer changes on; after that pick changes
 * the copy first and then hands the path to the window state. Deleting a folder goes through a
 * fixed list of names before the disk is touched.
 */
#include "features/settings/settings_controller.h"

#include "download/download_layout.h"
#include "lumora_app_state.h"
#include "platform/app_paths.h"
#include "platform/log.h"
#include "state/notices.h"
#include "state/sleep_timers.h"
#include "state/window_state.h"

#include <QDir>

namespace lumora {

QStringList SettingsController::shippedPictures()
{
    return {WindowState::kDefaultBackground, QStringLiteral("assets/app_background1-1.jpg"),
            QStringLiteral("assets/app_background1-2.jpg"), QStringLiteral("assets/bg.jpg")};
}

QString SettingsController::sleepText(int minutesLeft, int chaptersLeft)
{
    // Minutes win over chapters: 5 minutes and 2 chapters left show the minutes. Chapters count
    // only when no whole minute is left, and one chapter has its own singular wording.
    if (minutesLeft >= 1)
        return QStringLiteral("Спира след %1 мин").arg(minutesLeft);
    if (chaptersLeft == 1)
        return QStringLiteral("Спира след 1 глава");
    if (chaptersLeft > 1)
        return QStringLiteral("Спира след %1 глави").arg(chaptersLeft);
    return QStringLiteral("Изключен");
}

bool SettingsController::isDeletableFolder(const QString &folder)
{
    // The whole name must match. deleteFolder relies on this, because it joins the name to the
    // data folder and removes everything below.
    return folder == DownloadLayout::folderFor(DownloadLayout::kWorship)
           || folder == DownloadLayout::folderFor(DownloadLayout::kBgm);
}

SettingsController::SettingsController(QObject *parent)
    : PageController(parent)
{
}

void SettingsController::attach(LumoraAppState &state)
{
    connect(state.sleep(), &SleepTimers::changed, this, &SettingsController::sleepChanged);
    // Taken once: the page shows its own choice from then on.
    m_current = state.view()->background();
    emit currentChanged();
    emit sleepChanged();
}

QVariantList SettingsController::pictures() const
{
    QVariantList out;
    for (const QString &path : shippedPictures())
        out.append(QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("url"), WindowState::pictureUrl(path)}});
    return out;
}

QString SettingsController::sleepSubtitle() const
{
    // Before a state is attached the line reads as switched off.
    return m_state ? sleepText(m_state->sleep()->minutesLeft(), m_state->sleep()->chaptersLeft()) : sleepText(0, 0);
}

QUrl SettingsController::currentUrl() const { return WindowState::pictureUrl(m_current); }

void SettingsController::pick(const QString &path)
{
    if (path.isEmpty())
        return;
    m_current = path;
    emit currentChanged();
    // The window keeps the choice and stores it under "background".
    if (m_state)
        m_state->view()->setBackground(path);
}

void SettingsController::pickFile(const QUrl &file)
{
    if (file.isEmpty())
        return;
    pick(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

bool SettingsController::deleteFolder(const QString &folder, const QString &label)
{
    if (!isDeletableFolder(folder))
        return false;
    QDir dir(AppPaths::dataDir() + QLatin1Char('/') + folder);
    // A missing folder passes as success. When removal fails, part of the content may already be
    // gone.
    if (dir.exists() && !dir.removeRecursively()) {
        logLine(QStringLiteral("[Settings] Неуспешно изтриване на ") + dir.path());
        return false;
    }
    // Also reached when the folder was not there, so the notice appears then too.
    if (m_state)
        m_state->notices()->show(label + QStringLiteral(" файловете са изтрити"), 3000);
    return true;
}

} // namespace lumora
