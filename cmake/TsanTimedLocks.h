// Forced into every C++ file of the ThreadSanitizer build. Timed waits on std::timed_mutex and
// std::shared_timed_mutex otherwise go through pthread_*_clocklock, which this compiler's
// ThreadSanitizer does not see: it would miss those locks and report their unlocks and the data they
// guard. Without the macros, libstdc++ takes the pthread_*_timedlock calls it does see.
#pragma once
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
#undef _GLIBCXX_USE_PTHREAD_RWLOCK_CLOCKLOCK
