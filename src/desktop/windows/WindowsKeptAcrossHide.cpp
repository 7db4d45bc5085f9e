/*
 * Asks Windows itself, by native handle, whether the window is maximized.
 */
#include "WindowsKeptAcrossHide.h"

#include <QWidget>

#include <windows.h>

bool WindowsKeptAcrossHide::isMaximized() const
{
    return IsZoomed(reinterpret_cast<HWND>(window().winId()));
}
