#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// What a notice is about; the window picks its colour from the theme by it.
namespace NoticeKind {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    Info, // a plain word on what happened
    Success, // something the user asked for was done (a favourite saved)
    Online, // listening online, with the offer to download
    Error, // something failed and the user should know
};
Q_ENUM_NS(Value)
} // namespace NoticeKind

// One transient notice at the foot of the window.
class Notice
{
    Q_GADGET
    QML_VALUE_TYPE(notice)
    Q_PROPERTY(lumora::NoticeKind::Value kind MEMBER kind)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int durationMs MEMBER durationMs)
    Q_PROPERTY(QString actionLabel MEMBER actionLabel)
    Q_PROPERTY(QString actionKey MEMBER actionKey)
    Q_PROPERTY(bool persistent MEMBER persistent)
    Q_PROPERTY(bool closable MEMBER closable)
    Q_PROPERTY(QString icon MEMBER icon)

public:
    NoticeKind::Value kind = NoticeKind::Info;
    QString text;
    int durationMs = 3000;
    // The action's label and the key the window acts on; empty: no action.
    QString actionLabel;
    QString actionKey;
    // Stays until it is closed or its action is chosen.
    bool persistent = false;
    bool closable = false;
    // A Material icon name; empty: none.
    QString icon;

    bool operator==(const Notice &) const = default;
};

// The notices of the window: every part and page posts here, the window
// draws what is posted.
class Notices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LumoraAppState")

public:
    using QObject::QObject;

    void post(const Notice &notice);
    Q_INVOKABLE void show(const QString &text, int durationMs = 3000);
    Q_INVOKABLE void showError(const QString &text);
    // The last one posted, for tests.
    Notice last() const { return m_last; }

signals:
    void posted(const lumora::Notice &notice);

private:
    Notice m_last;
};

} // namespace lumora
