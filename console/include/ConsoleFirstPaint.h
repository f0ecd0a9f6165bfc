#pragma once

#include <functional>

class QWidget;

// Runs work once window has painted for the first time, so slow start-up steps (starting an engine,
// reading disks) never hold the first picture back. Call it after the window was shown or hidden: a
// window already on screen painted when it was exposed, one still waiting for the screen gets the work
// after that, and one not shown at all (it starts in the tray) gets it at the next turn of the event loop.
//
// With the environment variable NELTA_STARTUP_MARK set, the first paint of a shown window also prints
// "painted" on the standard output, and with the value "exit" the program then ends instead of running
// work: the probe of the start-up benchmark.
void AfterFirstPaint(QWidget* window, std::function<void()> work);

// Top-level widgets may hold an OpenGL view, so each new window loads the OpenGL driver as it is created,
// a cost the first paint would wait for. A console's main window draws with the raster engine only (the
// record player's OpenGL view opens in a dialog of its own): windows created while a RasterWindows lives
// are plain raster surfaces; those created afterwards are as before.
class RasterWindows
{
public:
    RasterWindows();
    ~RasterWindows();
    RasterWindows(const RasterWindows&) = delete;
    RasterWindows& operator=(const RasterWindows&) = delete;

private:
    bool m_wasSet;
};
