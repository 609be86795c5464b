#pragma once

#include "page_controller.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The settings page's state: the picture shown as chosen, the shipped
// pictures, the sleep-timer line and the deleting of downloaded folders.
class SettingsController : public lumora::PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The path shown as chosen: an asset path ("assets/bg.jpg") or a file.
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool currentIsShipped READ currentIsShipped NOTIFY currentChanged)
    Q_PROPERTY(QUrl currentUrl READ currentUrl NOTIFY currentChanged)
    // One map per shipped picture: path, url (empty when the file is missing).
    Q_PROPERTY(QVariantList pictures READ pictures CONSTANT)
    Q_PROPERTY(QString sleepSubtitle READ sleepSubtitle NOTIFY sleepChanged)

public:
    static QStringList shippedPictures();
    static QString sleepText(int minutesLeft, int chaptersLeft);
    // The folders that may be deleted here; anything else is refused.
    static bool isDeletableFolder(const QString &folder);

    explicit SettingsController(QObject *parent = nullptr);

    QString current() const { return m_current; }
    bool currentIsShipped() const { return shippedPictures().contains(m_current); }
    QUrl currentUrl() const;
    QVariantList pictures() const;
    QString sleepSubtitle() const;

    // Shows the picture as chosen and hands it to the window, which keeps it.
    Q_INVOKABLE void pick(const QString &path);
    // A file from the image picker, taken as it is.
    Q_INVOKABLE void pickFile(const QUrl &file);
    // Deletes "worship_audio" or "bgm_audio" under the data folder with all
    // it holds; a folder that is not there is no error. The notice follows
    // only a deletion that worked.
    Q_INVOKABLE bool deleteFolder(const QString &folder, const QString &label);

signals:
    void currentChanged();
    void sleepChanged();

protected:
    void attach(LumoraAppState &state) override;

private:
    QString m_current;
};

} // namespace lumora
