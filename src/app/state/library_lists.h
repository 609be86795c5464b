#pragma once

#include "database/playlist_cache.h"
#include "models/bible_chapter.h"
#include "models/enums.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace lumora {

class ChapterListModel;
class FolderPicker;
class LocalWorshipService;
class PCloudService;
class PlayerDb;
class SettingsStore;

// The lists the window plays from: the Bible chapters, the worship songs
// from pCloud and from the user's own folder, and the songs the user hid.
// It is the one place that lists the library on pCloud and keeps the lists
// cached for the next start.
class LibraryLists : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")
    Q_PROPERTY(lumora::ChapterListModel *bibleModel READ bibleModel CONSTANT)
    // The worship songs as shown: online then local, without the hidden ones.
    Q_PROPERTY(lumora::ChapterListModel *worshipModel READ worshipModel CONSTANT)
    Q_PROPERTY(QString localWorshipFolder READ localWorshipFolder NOTIFY foldersChanged)

public:
    // Which lists a refresh from pCloud replaces.
    enum class Kind { bible = 1, worship = 2, bgm = 4 };
    static constexpr int kAllKinds = 7;

    // The services must outlive the lists.
    LibraryLists(SettingsStore &prefs, PlayerDb &db, PCloudService &pcloud, FolderPicker *worshipPicker,
                 QObject *parent = nullptr);
    ~LibraryLists() override;

    ChapterListModel *bibleModel() const { return m_bibleModel; }
    ChapterListModel *worshipModel() const { return m_worshipModel; }

    const ChapterList &bible() const { return m_bible; }
    const ChapterList &onlineWorship() const { return m_onlineWorship; }
    const ChapterList &localWorship() const { return m_localWorship; }
    const ChapterList &allWorship() const;
    const ChapterList &forSource(PlaybackSource source) const
    {
        return source == PlaybackSource::bible ? bible() : allWorship();
    }
    QSet<QString> hiddenWorshipIds() const { return m_hiddenWorshipIds; }
    QString localWorshipFolder() const { return m_localWorshipFolder.value_or(QString()); }
    bool hasLocalWorshipFolder() const { return m_localWorshipFolder.has_value(); }

    // The hidden songs, as stored.
    void readSettings();
    // The Bible and worship lists of the last listing; false when neither
    // was cached. The background tracks come with bgmListed.
    bool showCached();
    void setBible(const ChapterList &list);
    // A list of one source replaced by hand (after a download).
    void replace(const ChapterList &list, PlaybackSource source);

    // Lists the library on pCloud (nothing without a public-link code),
    // caches and shows every list of the given kinds that came back with
    // items; an empty list never replaces what is shown. Never throws: a
    // failed listing is logged and changes nothing.
    QCoro::Task<> refreshFromPCloud(int kinds = kAllKinds);
    // The whole library listed again (the library page's refresh).
    Q_INVOKABLE void refresh();

    // The saved folder of worship songs, scanned again.
    void loadLocalWorship();
    // Asks for a folder; true when one was given and scanned.
    QCoro::Task<bool> pickLocalWorshipFolderTask();
    Q_INVOKABLE void pickLocalWorshipFolder();
    Q_INVOKABLE void clearLocalWorshipFolder();
    // The song leaves the list for good; its file stays.
    Q_INVOKABLE void hideWorshipTrack(const QString &id);

signals:
    // One of the lists changed (the models already hold it).
    void listsChanged();
    void foldersChanged();
    // Background tracks came from the cache or a listing.
    void bgmListed(const lumora::ChapterList &tracks);
    // A refresh from pCloud of the given kinds has ended, whatever it brought.
    void refreshed(int kinds);

private:
    void setOnlineWorship(const ChapterList &list);
    void setLocalWorship(const ChapterList &list);
    void refreshWorshipModel();

    SettingsStore &m_prefs;
    PCloudService &m_pcloud;
    PlaylistCache m_cache;
    std::unique_ptr<LocalWorshipService> m_localWorshipService;
    ChapterListModel *m_bibleModel;
    ChapterListModel *m_worshipModel;
    ChapterList m_bible;
    ChapterList m_onlineWorship;
    ChapterList m_localWorship;
    std::optional<QString> m_localWorshipFolder;
    QSet<QString> m_hiddenWorshipIds;
};

} // namespace lumora
