#pragma once

namespace quillmark::frontend {

// Which window system the window program talks to, where a desktop offers
// more than one.
//
// A Wayland desktop that runs X programs too (it sets DISPLAY) gets the window
// through its X server: there the window is placed where it was left, its
// frame has no maximise button, a second start finds it and the clipboard
// works as on any X desktop, none of which the Wayland platform of Qt 6.4
// gives. Qt still takes Wayland where no X server answers. A platform the user
// chose (QT_QPA_PLATFORM) is kept.
//
// Where the window does talk Wayland, Qt draws no title bar of its own: the
// one it draws has a maximise button whatever the window's flags, and on a
// compositor that lets a fixed-size window be maximised, pressing it breaks
// the connection and ends the program. A compositor that frames windows
// itself (KDE's) still does, and offers no maximise for a window of a fixed
// size. A choice the user made (QT_WAYLAND_DISABLE_WINDOWDECORATION) is kept.
//
// Call before the application object is made. Per platform
// (platform/posix/window_system.cpp, platform/win32/window_system.cpp);
// nothing on Windows, which has one window system.
void chooseWindowSystem();

// Takes what chooseWindowSystem() put into the environment out of it again,
// so that programs started later (the web browser) choose for themselves.
// Call once the first window has been shown: Qt has read it by then.
void keepWindowSystemChoiceToThisProgram();

} // namespace quillmark::frontend
