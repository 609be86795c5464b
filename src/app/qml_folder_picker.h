#pragma once

#include "services/folder_picker.h"

#include <QObject>
#include <QString>

namespace lumora {

// The folder picker of the window: asking emits requested(), and the QML
// folder dialog answers through answer(). A second question while one is
// open cancels the first.
class QmlFolderPicker : public QObject, public FolderPicker
{
    Q_OBJECT

public:
    explicit QmlFolderPicker(QString kind, QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> pickFolder() override;
    // A local folder path, or empty when the user cancelled.
    void answer(const QString &path);

signals:
    void requested(const QString &kind);
    void answered(const QString &path);

private:
    QString m_kind;
    bool m_waiting = false;
};

} // namespace lumora
