#include "notices.h"

#include "platform/log.h"

namespace lumora {

void Notices::post(const Notice &notice)
{
    m_last = notice;
    emit posted(notice);
}

void Notices::show(const QString &text, int durationMs)
{
    Notice n;
    n.text = text;
    n.durationMs = durationMs;
    post(n);
}

void Notices::showError(const QString &text)
{
    // What the user was told is kept in the log beside the cause.
    logLine(QStringLiteral("[Notice] ") + text);
    Notice n;
    n.kind = NoticeKind::Error;
    n.text = text;
    n.durationMs = 5000;
    n.closable = true;
    n.icon = QStringLiteral("error_outline");
    post(n);
}

} // namespace lumora
