#pragma once

namespace lumora {

class DownloadService;

// The one desktop download runner of the process. A download outlives the
// library page that started it (the page may be rebuilt or left), so the
// runner belongs to the application, not to a screen; it is made on first
// use and goes with the application object.
namespace AppDownloads {
DownloadService &service();
} // namespace AppDownloads

} // namespace lumora
