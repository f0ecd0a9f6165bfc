#pragma once

#include <QString>

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg gives it ("?" where it cannot be read).
QString LoadAverage();
// Runs the event loop for ms milliseconds.
void Pump(int ms);
