#pragma once

#include "models/bible_chapter.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// A list of chapters for the screens, one row per item. Replaced whole when
// the list behind it changes; views create their delegates lazily.
class ChapterListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LumoraAppState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SerialNumberRole,
        FolderNameRole,
        DisplayNameRole,
        BookNameRole,
        ChapterNumberRole,
        ChapterNumberDisplayRole,
        AudioUriRole,
        PCloudFileIdRole,
        IsLocalRole,
        ChapterRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setChapters(const ChapterList &chapters);
    const ChapterList &chapters() const { return m_chapters; }
    int count() const { return int(m_chapters.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The chapter at a row, as a value QML can hand back to the state.
    Q_INVOKABLE QVariant get(int row) const;
    Q_INVOKABLE int indexOfId(const QString &id) const;

signals:
    void countChanged();

private:
    ChapterList m_chapters;
};

} // namespace lumora
