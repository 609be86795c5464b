#pragma once

#include <QLatin1StringView>

// The names of every key of the settings store. Their types and defaults
// stand beside them in one table in settings_store.cpp.
namespace lumora::SettingsKeys {

inline constexpr QLatin1StringView tutorialShown{"tutorial_shown"};
inline constexpr QLatin1StringView altEnabled{"alt_enabled"};
inline constexpr QLatin1StringView altBibleTarget{"alt_bible_target"};
inline constexpr QLatin1StringView altWorshipTarget{"alt_worship_target"};
inline constexpr QLatin1StringView playbackSource{"playback_source"};
inline constexpr QLatin1StringView lastTrackIndexBible{"last_track_index_bible"};
inline constexpr QLatin1StringView lastTrackIndexWorship{"last_track_index_worship"};
inline constexpr QLatin1StringView lastPositionBible{"last_position_bible"};
inline constexpr QLatin1StringView lastPositionWorship{"last_position_worship"};
inline constexpr QLatin1StringView lastChapterNameBible{"last_chapter_name_bible"};
inline constexpr QLatin1StringView lastChapterNameWorship{"last_chapter_name_worship"};
// The folder of the song left off: two folders (an online category and the
// local folder) may each hold a song of that title.
inline constexpr QLatin1StringView lastChapterFolderWorship{"last_chapter_folder_worship"};
inline constexpr QLatin1StringView lastChapterSerialBible{"last_chapter_serial_bible"};
inline constexpr QLatin1StringView lastChapterBookBible{"last_chapter_book_bible"};
inline constexpr QLatin1StringView lastChapterChapnumBible{"last_chapter_chapnum_bible"};
inline constexpr QLatin1StringView lastChapterPcloudIdBible{"last_chapter_pcloud_id_bible"};
inline constexpr QLatin1StringView speedBible{"speed_bible"};
inline constexpr QLatin1StringView speedWorship{"speed_worship"};
inline constexpr QLatin1StringView speedLegacy{"speed"};
inline constexpr QLatin1StringView background{"background"};
inline constexpr QLatin1StringView hiddenWorshipIds{"hidden_worship_ids"};
inline constexpr QLatin1StringView bgmEnabled{"bgm_enabled"};
inline constexpr QLatin1StringView bgmVolume{"bgm_volume"};
inline constexpr QLatin1StringView localBgmFolderPath{"local_bgm_folder_path"};
inline constexpr QLatin1StringView hiddenBgmPaths{"hidden_bgm_paths"};
inline constexpr QLatin1StringView localWorshipFolderPath{"local_worship_folder_path"};
inline constexpr QLatin1StringView dlTypes{"_dl_types"};
// The desktop window's place and size when it was last closed.
inline constexpr QLatin1StringView windowX{"window_x"};
inline constexpr QLatin1StringView windowY{"window_y"};
inline constexpr QLatin1StringView windowWidth{"window_width"};
inline constexpr QLatin1StringView windowHeight{"window_height"};
// The desktop window was maximised when last closed (a full screen counts as
// what the window was before it).
inline constexpr QLatin1StringView windowMaximized{"window_maximized"};

} // namespace lumora::SettingsKeys
