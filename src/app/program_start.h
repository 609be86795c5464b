#pragma once

class QGuiApplication;

namespace lumora {

// The program's start up to its window, in the order the entry point runs
// it (the window itself is ProgramWindow). The start-up benchmark runs the
// same steps, so what it measures is the program's own start.

// Before the application object: the heap's arenas and the font
// configuration read on a worker.
void prepareProgramProcess();

// The program's names and version (the settings and folders are its own).
void describeProgram();

// After the application object: its names, the desktop's look and texts,
// SQLite and C numbers checked, what an interrupted run left behind cleaned
// up, the locale and the controls' style.
void prepareProgramStart(QGuiApplication &app);

} // namespace lumora
