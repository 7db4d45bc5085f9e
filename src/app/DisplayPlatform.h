#pragma once

// Under a Wayland session Mirbel runs through the session's X server
// (XWayland), where it can place its windows and minimize them together,
// which a native Wayland client cannot; without one it runs on Wayland
// itself. A platform the user names in QT_QPA_PLATFORM is honoured.
void ChooseDisplayPlatform();
