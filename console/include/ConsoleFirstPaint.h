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

// Makes every top-level widget of the program a raster surface, from the first one to the last dialog,
// notice and popup. Otherwise Qt makes each window able to hold an OpenGL view, and the first one loads
// the machine's OpenGL driver (tens of megabytes, kept until exit) although no window of ours draws with
// it. Call it before the application object, so that no window comes before it.
void UseRasterWindows();
