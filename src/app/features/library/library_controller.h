#pragma once

#include "features/library/library_group_model.h"

#include "page_controller.h"
#include "state/notices.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include <qcorotask.h>

namespace lumora {

class DownloadService;
// The library page's own state over the window state: the open groups, the
// download progress strip, which files are on disk, and the groups of the
// Bible and worship tabs. Playback and list changes go through the window
// state; downloads through the application's one download runner.
class LibraryController : public lumora::PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lumora::LibraryGroupModel *bibleGroups READ bibleGroups CONSTANT)
    Q_PROPERTY(lumora::LibraryGroupModel *worshipGroups READ worshipGroups CONSTANT)

    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadChanged)
    Q_PROPERTY(int dlCurrent READ dlCurrent NOTIFY downloadChanged)
    Q_PROPERTY(int dlTotal READ dlTotal NOTIFY downloadChanged)
    Q_PROPERTY(QString dlName READ dlName NOTIFY downloadChanged)
    Q_PROPERTY(QString dlError READ dlError NOTIFY downloadChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY downloadChanged)
    // current / total, or -1 while the total is unknown.
    Q_PROPERTY(double progressValue READ progressValue NOTIFY downloadChanged)

    Q_PROPERTY(bool allBibleDownloaded READ allBibleDownloaded NOTIFY downloadedChanged)
    Q_PROPERTY(bool allWorshipDownloaded READ allWorshipDownloaded NOTIFY downloadedChanged)
    Q_PROPERTY(bool allBgmDownloaded READ allBgmDownloaded NOTIFY downloadedChanged)

    Q_PROPERTY(bool bgmLocalView READ bgmLocalView NOTIFY bgmChanged)
    Q_PROPERTY(QString bgmTitle READ bgmTitle NOTIFY bgmChanged)
    Q_PROPERTY(bool bgmHasTracks READ bgmHasTracks NOTIFY bgmChanged)
    // One map per row: title, path (local rows), downloaded (online rows).
    Q_PROPERTY(QVariantList bgmRows READ bgmRows NOTIFY bgmChanged)
    Q_PROPERTY(bool bgmLoading READ bgmLoading NOTIFY bgmLoadingChanged)

public:
    explicit LibraryController(QObject *parent = nullptr);
    ~LibraryController() override;

    LibraryGroupModel *bibleGroups() const { return m_bibleGroups; }
    LibraryGroupModel *worshipGroups() const { return m_worshipGroups; }

    bool downloading() const { return m_downloading; }
    int dlCurrent() const { return m_dlCurrent; }
    int dlTotal() const { return m_dlTotal; }
    QString dlName() const { return m_dlName; }
    QString dlError() const { return m_dlError; }
    QString progressText() const;
    double progressValue() const;

    bool allBibleDownloaded() const;
    bool allWorshipDownloaded() const;
    bool allBgmDownloaded() const;

    bool bgmLocalView() const;
    QString bgmTitle() const;
    bool bgmHasTracks() const;
    QVariantList bgmRows() const;
    bool bgmLoading() const { return m_bgmLoading; }

    // Downloads the kinds ("bible", "worship", "bgm"), unless one runs.
    Q_INVOKABLE void startDownload(const QStringList &types);
    Q_INVOKABLE void cancelDownload();
    // One progress message of the download runner.
    Q_INVOKABLE void onDownloadData(const QVariantMap &message);

    Q_INVOKABLE void toggleGroup(const QString &folderName);
    Q_INVOKABLE bool isExpanded(const QString &folderName) const { return m_expanded.contains(folderName); }

    Q_INVOKABLE void setBgmEnabled(bool enabled);
    Q_INVOKABLE void setBgmVolume(double volume);
    Q_INVOKABLE void playBgmTrack(int index);
    Q_INVOKABLE void reloadBgm();

    // Hides a song from the list (its file stays) and says so.
    Q_INVOKABLE void hideWorshipSong(const QString &id, const QString &displayName);
    Q_INVOKABLE void hideLocalBgm(const QString &path);

    // The last non-empty part of a path split at "/" or "\\"; the whole text
    // when there is none.
    Q_INVOKABLE static QString folderLabel(const QString &path);
    // A local track's title: its file name without a final ".mp3".
    Q_INVOKABLE static QString trackTitle(const QString &path);

    // For tests: the stems found on disk (or marked after a download).
    QSet<QString> downloadedBible() const { return m_downloadedBible; }
    QSet<QString> downloadedWorship() const { return m_downloadedWorship; }
    QSet<QString> downloadedBgm() const { return m_downloadedBgm; }

signals:
    void downloadChanged();
    void downloadedChanged();
    void bgmChanged();
    void bgmLoadingChanged();

protected:
    void attach(LumoraAppState &state) override;
    void detach(LumoraAppState &state) override;

private:
    void rebuildGroups();
    void filterGroups();
    void updateCurrent();
    void autoExpandActive();
    void readDownloadedFromDisk();
    void pushDownloaded();
    void showNotice(const QString &text, int durationMs, const QString &icon = {},
                    NoticeKind::Value kind = NoticeKind::Info);
    // counted: the run said how many files it saved and gave up (a run
    // that does not count leaves them out: nothing failed).
    QCoro::Task<> onDownloadComplete(QStringList types, int saved, int failed, bool counted);
    QCoro::Task<> reloadBgmTask();

    LibraryGroupModel *m_bibleGroups;
    LibraryGroupModel *m_worshipGroups;
    QPointer<DownloadService> m_downloads;
    int m_listenerHandle = 0;

    bool m_downloading = false;
    int m_dlCurrent = 0;
    int m_dlTotal = 0;
    QString m_dlName;
    QString m_dlError;
    QSet<QString> m_expanded;
    QSet<QString> m_downloadedBible;
    QSet<QString> m_downloadedWorship;
    QSet<QString> m_downloadedBgm;
    bool m_bgmLoading = false;
    QString m_lastSource;
    int m_lastIndex = -2;
};

} // namespace lumora
