/*
 * Turns a background player's position reports into a progress value for QML. setBgm moves the
 * single connection to another player, and onPosition signals only when the value changes.
 */
#include "bgm_progress_feed.h"

#include "audio/bgm_player.h"
#include "player_format.h"

namespace lumora {

QObject *BgmProgressFeed::bgm() const
{
    return m_bgm.data();
}

void BgmProgressFeed::setBgm(QObject *bgm)
{
    auto *player = qobject_cast<BgmPlayer *>(bgm);
    if (player == m_bgm)
        return;
    // Cut first, or the former player would still move the progress.
    disconnect(m_connection);
    m_bgm = player;
    if (player)
        m_connection = connect(player, &BgmPlayer::positionChanged, this, &BgmProgressFeed::onPosition);
    if (m_progress != 0.0) {
        m_progress = 0.0;
        emit progressChanged();
    }
    emit bgmChanged();
}

void BgmProgressFeed::onPosition(qint64 positionMs)
{
    const double p = PlayerFormat::progress(positionMs, m_bgm ? m_bgm->duration() : 0);
    if (p == m_progress)
        return;
    m_progress = p;
    emit progressChanged();
}

} // namespace lumora
