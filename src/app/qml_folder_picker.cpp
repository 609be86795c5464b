/*
 * Turns a signal exchange into an awaitable question: pickFolder() suspends until answer() is
 * called, and an empty path ends it without a folder.
 */
#include "qml_folder_picker.h"

#include <QPointer>
#include <qcorosignal.h>

namespace lumora {

QmlFolderPicker::QmlFolderPicker(QString kind, QObject *parent)
    : QObject(parent)
    , m_kind(std::move(kind))
{
}

QCoro::Task<std::optional<QString>> QmlFolderPicker::pickFolder()
{
    if (m_waiting)
        answer(QString());
    m_waiting = true;
    QPointer<QmlFolderPicker> self(this);
    // Set up before requested() goes out, so an answer given from inside that signal is not
    // missed.
    auto waitAnswer = qCoro(this, &QmlFolderPicker::answered);
    emit requested(m_kind);
    const QString path = co_await std::move(waitAnswer);
    if (!self)
        co_return std::nullopt;
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

void QmlFolderPicker::answer(const QString &path)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    emit answered(path);
}

} // namespace lumora
