#pragma once

#include <QString>

// The outage phase of bench_live: how soon the views show the camera again after it was gone 5 s or 60 s, and
// after it came up 20 s after its views opened, with 1 and 16 views. self is bench_live, whose --camera mode is the
// camera; views 0 runs both counts.
int RunOutages(const QString& self, int views);
